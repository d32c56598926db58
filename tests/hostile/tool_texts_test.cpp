// tpfasm-tool on assembly texts and containers made to mislead or to
// cost: each is a small file the test writes, and the commands must tell
// the truth about it (the right words, or an error naming the line or the
// chunk) without spending more than the input's size on it.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "format/fields.h"
#include "hostile_support.h"
#include "tool/command_line.h"

namespace tpfasm::hostile {
namespace {

namespace fs = std::filesystem;

// The program words of a container.
TokenList programWords(const ByteBuffer& container) {
    const auto layout = readLayout(container);
    if (!layout) return {};
    TokenList words;
    for (std::size_t k = 0; k < layout->programWords; ++k) words.push_back(word(container, layout->programOffset + 4 * k));
    return words;
}

class HostileToolTexts : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshTestFolder("texts");
        // The hand-made shader's program alone: no signature to match.
        put("shader.bin", makeContainerOf({{format::tagShex, wordBytes(programWords(makeHandmadeContainer()))}}));
    }
    void TearDown() override { fs::remove_all(dir); }

    void put(const std::string& name, const ByteBuffer& bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void put(const std::string& name, const std::string& text) { put(name, ByteBuffer(text.begin(), text.end())); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    ByteBuffer read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return ByteBuffer(std::istreambuf_iterator<char>(in), {});
    }

    struct Result {
        int status;
        std::string out, err;
    };
    Result run(const tool::Arguments& args) {
        std::ostringstream out, err;
        const int status = tool::runTool(args, out, err);
        return {status, out.str(), err.str()};
    }

    fs::path dir;
};

// Decimals a hair off a halfway point between two floats (or two doubles)
// are rounded once, straight from the digits, to the side they lie on;
// read through a double first, they would land on the halfway point and
// go to the even neighbour instead. Just below the edge of infinity is
// the largest float.
TEST_F(HostileToolTexts, LiteralsJustOffAHalfwayPointRoundToTheirSide) {
    struct Case {
        std::string literal;
        TokenList words;  // the operand's value words
    };
    const std::vector<Case> cases = {
        {"l(1.0000000596046447753906251)", {0x3F800001}},
        {"l(0.50000002980232238769531251)", {0x3F000001}},
        {"l(3.4028235677973366e38)", {0x7F7FFFFF}},
        {"l(-3.4028235677973366e38)", {0xFF7FFFFF}},
        {"l(1.000000059604644775390625)", {0x3F800000}},  // on the halfway point: to even
        {"d(1.000000000000000111022302462515654042363166809082031251l)", {0x00000001, 0x3FF00000}},
        {"d(1.00000000000000011102230246251565404236316680908203125l)", {0x00000000, 0x3FF00000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        const bool isDouble = c.literal[0] == 'd';
        const std::string text = std::string("ps_5_0\ndcl_globalFlags refactoringAllowed") +
                                 (isDouble ? " | enableDoublePrecisionFloatOps" : "") +
                                 "\ndcl_output o0.xyzw\n" + (isDouble ? "dmov o0.xy, " : "mov o0.x, ") + c.literal +
                                 "\nret\n";
        put("edit.txt", text);
        const Result checked = run({"check", path("edit.txt")});
        EXPECT_EQ(checked.status, 0) << checked.err;
        const Result assembled = run({"assemble", path("edit.txt"), path("shader.bin"), "-o", path("out.bin")});
        ASSERT_EQ(assembled.status, 0) << assembled.err;
        const TokenList program = programWords(read("out.bin"));
        // mov/dmov o0, literal: the opcode, the destination's two words, the literal's token, its values, ret.
        ASSERT_EQ(program.size(), 2 + 1 + 3 + 4 + c.words.size() + 1) << text;
        EXPECT_EQ(TokenList(program.end() - 1 - std::ptrdiff_t(c.words.size()), program.end() - 1), c.words);
    }
}

// A zero byte at the start of a line ends the text for the readers (the
// batch tool's rule): what follows it is never assembled, so the per-file
// tool names that line as an error instead of passing a shortened text.
TEST_F(HostileToolTexts, AZeroByteAtALineStartIsAnError) {
    const std::string nul(1, '\0');
    struct Case {
        std::string text;
        std::string where;  // FILE:LINE of the error
    };
    const std::vector<Case> cases = {
        {nul + "ps_5_0\nret\n", ":1:"},
        {"ps_5_0\n" + nul + "dcl_output o0.xyzw\nmov o0.x, r9.x\nret\n", ":2:"},
        {"ps_5_0\ndcl_output o0.xyzw\nmov o0.xyzw, l(1.0, 0, 0, 1.0)\n" + nul + "\nret\n", ":4:"},
        {"ps_5_0\ndcl_immediateConstantBuffer { { 1.0, 2.0, 3.0, 4.0},\n" + nul + "  { 5.0, 6.0, 7.0, 8.0} }\nret\n",
         ":3:"},
        {"ps_5_0\nret\n" + nul, ":3:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        put("edit.txt", c.text);
        const Result checked = run({"check", path("edit.txt")});
        EXPECT_EQ(checked.status, 1);
        EXPECT_NE(checked.err.find(path("edit.txt") + c.where + "1: error: a zero byte begins this line"),
                  std::string::npos)
            << checked.err;
        const Result assembled = run({"assemble", path("edit.txt"), path("shader.bin"), "-o", path("out.bin")});
        EXPECT_EQ(assembled.status, 1) << assembled.err;
        EXPECT_FALSE(fs::exists(dir / "out.bin"));
    }
}

// Fifty thousand faulty rows in one immediate-constant-buffer block: each
// error names its own row, line and column, and finding them costs the
// block's length, not its square (the walk of the benchmarks times it).
TEST_F(HostileToolTexts, EveryFaultyRowOfABigBlockIsNamedAtItsLine) {
    constexpr std::size_t rows = 50000;
    const std::string indent(30, ' ');
    std::string text = "ps_5_0\ndcl_immediateConstantBuffer { { 1.0, 2.0, 3.0, 4.0},\n";
    for (std::size_t k = 0; k < rows; ++k) text += indent + "{ 1.0x, 2.0, 3.0, 4.0},\n";
    text += indent + "{ 1.0, 2.0, 3.0, 4.0} }\nret\n";
    put("edit.txt", text);
    const Result checked = run({"check", path("edit.txt")});
    EXPECT_EQ(checked.status, 1);
    std::size_t from = 0, named = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        const std::string expected = path("edit.txt") + ":" + std::to_string(k + 3) +
                                     ":33: error: unreadable literal value '1.0x'";
        from = checked.err.find(expected, from);
        if (from == std::string::npos) break;
        ++named;
    }
    EXPECT_EQ(named, rows);
    EXPECT_NE(checked.err.find(std::to_string(rows) + " errors in"), std::string::npos);
}

// A signature chunk that is there but cannot be read: check and assemble
// (also --permissive) refuse the container rather than compare the
// program with nothing or keep the broken chunk, verify does not call it
// identical, and disassemble says what it leaves out.
TEST_F(HostileToolTexts, ASignatureChunkThatCannotBeReadIsNamed) {
    struct Case {
        std::string name;
        std::uint32_t tag;
        TokenList words;  // the chunk's data
        std::string named;
    };
    const std::vector<Case> cases = {
        {"count_huge", format::tagIsgn, {0xFFFFFFFF, 8}, "input signature chunk (ISGN) cannot be read: its 4294967295"},
        {"offset_past_chunk", format::tagOsgn, {1, 4096}, "output signature chunk (OSGN) cannot be read: its 1 element"},
        {"name_outside", format::tagIsgn, {1, 8, 0x7FFFFFF0, 0, 0, 3, 0, 0x0F}, "input signature chunk (ISGN) cannot be read: the name"},
        {"cut_header", format::tagOsgn, {1}, "output signature chunk (OSGN) cannot be read: it is shorter"},
    };
    const ByteBuffer program = wordBytes(programWords(makeHandmadeContainer()));
    put("edit.txt", handmadeText());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t other = c.tag == format::tagIsgn ? format::tagOsgn : format::tagIsgn;
        put("broken.bin", makeContainerOf({{c.tag, wordBytes(c.words)}, {other, wordBytes({0, 8})},
                                           {format::tagShex, program}}));
        const Result checked = run({"check", path("edit.txt"), path("broken.bin")});
        EXPECT_EQ(checked.status, 1);
        EXPECT_NE(checked.err.find("error: the container's " + c.named), std::string::npos) << checked.err;
        for (const char* mode : {"--strict", "--permissive"}) {
            const Result assembled = run({"assemble", mode, path("edit.txt"), path("broken.bin"), "-o", path("out.bin")});
            EXPECT_EQ(assembled.status, 1) << mode;
            EXPECT_NE(assembled.err.find(path("broken.bin") + ": its " + c.named), std::string::npos) << assembled.err;
            EXPECT_FALSE(fs::exists(dir / "out.bin"));
        }
        const Result verified = run({"verify", path("broken.bin")});
        EXPECT_EQ(verified.status, 1);
        const std::string said = verified.out + verified.err;
        EXPECT_NE(said.find("0 identical, 0 differ, 1 not verified"), std::string::npos) << said;
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
        const Result disassembled = run({"disassemble", path("broken.bin")});
        EXPECT_EQ(disassembled.status, 0) << disassembled.err;
        EXPECT_NE(disassembled.out.find("ps_5_0\n"), std::string::npos);
        EXPECT_NE(disassembled.err.find("warning: the comment header is left out: its " + c.named), std::string::npos)
            << disassembled.err;
    }
}

}  // namespace
}  // namespace tpfasm::hostile

// What the readers give for inputs made to cost: a container whose
// reflection entries all name one long string, bytes that are no container
// behind a right-looking layout, and texts that once took quadratic time in
// the walks over their lines.
#include <string>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "check/disassemble_and_check.h"
#include "check/line_walk.h"
#include "disassembler/disassemble.h"
#include "disassembler/read_back.h"
#include "format/fields.h"
#include "hostile_support.h"
#include "process_limits.h"
#include "rebuild/assemble_text.h"
#include "rebuild/rebuild.h"

namespace tpfasm::hostile {
namespace {

// The hand-made shader with a resource-definition chunk of `count`
// texture bindings, every one named by the one string of `nameLength`
// letters.
ByteBuffer bindingsSharingOneName(std::uint32_t count, std::size_t nameLength) {
    constexpr std::uint32_t header = 28, binding = 32;
    const std::uint32_t name = header + binding * count;
    ByteBuffer rdef((name + nameLength + 3 + 3) / 4 * 4, 0);
    setWord(rdef, 8, count);
    setWord(rdef, 12, header);
    rdef[17] = 4;                                     // shader model 4.0
    setWord(rdef, 16, word(rdef, 16) | 0xFFFF0000u);  // pixel shader
    setWord(rdef, 24, std::uint32_t(name + nameLength + 1));  // creator "x"
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::size_t at = header + binding * std::size_t(k);
        setWord(rdef, at, name);
        setWord(rdef, at + 4, 2);   // texture
        setWord(rdef, at + 8, 5);   // float
        setWord(rdef, at + 12, 4);  // 2d
        setWord(rdef, at + 16, 0xFFFFFFFF);
        setWord(rdef, at + 20, k);
        setWord(rdef, at + 24, 1);
        setWord(rdef, at + 28, 0x0C);
    }
    std::fill(rdef.begin() + name, rdef.begin() + std::ptrdiff_t(name + nameLength), 'n');
    rdef[name + nameLength + 1] = 'x';
    const ByteBuffer handmade = makeHandmadeContainer();
    std::vector<TaggedChunk> chunks{{format::tagRdef, rdef}};
    const auto layout = readLayout(handmade);
    for (std::uint32_t at : layout->offsets) {
        const std::size_t size = word(handmade, at + 4);
        chunks.push_back({word(handmade, at), ByteBuffer(handmade.begin() + at + 8, handmade.begin() + at + 8 + size)});
    }
    return makeContainerOf(chunks);
}

// A name printed once per binding, as the platform does: a few bindings
// print it a few times, but thousands of them would print hundreds of
// megabytes from a container of a few hundred kilobytes. That container
// is damaged, for our disassembler and for the check over it.
TEST(HostileReflection, ANameSharedByEveryBindingIsBoundedByTheContainersSize) {
    const ByteBuffer few = bindingsSharingOneName(2, 65536);
    std::string text;
    ASSERT_EQ(disassembleShader(few.data(), few.size(), 2, text), disassembleOk);
    EXPECT_NE(text.find(std::string(65536, 'n') + " "), std::string::npos);
    EXPECT_EQ(containerReadBackProblem(few), "");

    const ByteBuffer many = bindingsSharingOneName(4096, 65536);
    text = "kept";
    EXPECT_EQ(disassembleShader(many.data(), many.size(), 2, text), disassembleFail);
    EXPECT_EQ(text, "kept");
    ByteBuffer out;
    EXPECT_LT(disassembleAndCheck(many, out), 0);
    EXPECT_TRUE(out.empty());
}

// Whether our disassembler and the check over it refuse `container`, in
// a child that may map 64 MB more than it has (where the address space can
// be limited): a listing of hundreds of megabytes is never made.
bool refusedWithinAFewMegabytes(const ByteBuffer& container) {
    const auto refused = [&container] {
        std::string out = "kept";
        ByteBuffer checked;
        return disassembleShader(container.data(), container.size(), 2, out) == disassembleFail && out == "kept" &&
               disassembleAndCheck(container, checked) < 0 && checked.empty();
    };
#if !defined(_WIN32)
    if (addressSpaceCanBeLimited) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            limitAddressSpace(mappedBytes() + (64ull << 20));
            bool ok = false;
            try {
                ok = refused();
            } catch (...) {  // the memory ran out: the listing was being made
            }
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
#endif
    return refused();
}

// The hand-made shader with a level-9 part of `count` nop instructions
// whose debug information puts every one on another source file: the
// files are two entries naming the one string of `nameLength` letters, so
// that the listing names the file again in a `#line` marker before each.
ByteBuffer level9MarkersNamingOneFile(std::uint32_t count, std::uint32_t nameLength) {
    constexpr std::uint32_t entryAt = 40, filesAt = 48, linesAt = 56;
    const std::uint32_t nameAt = linesAt + 8 * count;
    ByteBuffer debug((nameAt + nameLength + 1 + 3) / 4 * 4, 0);
    setWord(debug, 12, 2), setWord(debug, 16, filesAt);
    setWord(debug, 20, count), setWord(debug, 24, linesAt);
    setWord(debug, 36, entryAt);
    debug[entryAt] = 'm', debug[entryAt + 1] = 'a', debug[entryAt + 2] = 'i', debug[entryAt + 3] = 'n';
    setWord(debug, filesAt, nameAt), setWord(debug, filesAt + 4, nameAt);
    for (std::uint32_t k = 0; k < count; ++k) setWord(debug, linesAt + 8 * k, (k % 2) << 16 | 1);
    std::fill(debug.begin() + nameAt, debug.begin() + nameAt + nameLength, 'f');

    TokenList bytecode = {0xFFFF0200u, 0xFFFEu | std::uint32_t(debug.size() / 4 + 1) << 16, format::fourcc('D', 'B', 'U', 'G')};
    for (std::size_t at = 0; at < debug.size(); at += 4) bytecode.push_back(word(debug, at));
    bytecode.insert(bytecode.end(), count, 0x00000000u);  // nop
    bytecode.push_back(0x0000FFFFu);                      // end
    ByteBuffer level9(36, 0);
    setWord(level9, 8, std::uint32_t(4 * bytecode.size()));
    setWord(level9, 12, 36);
    const ByteBuffer code = wordBytes(bytecode);
    level9.insert(level9.end(), code.begin(), code.end());

    const ByteBuffer handmade = makeHandmadeContainer();
    const auto layout = readLayout(handmade);
    const ByteBuffer program(handmade.begin() + std::ptrdiff_t(layout->programOffset),
                             handmade.begin() + std::ptrdiff_t(layout->programOffset + 4 * layout->programWords));
    return makeContainerOf({{format::tagAon9, level9}, {format::tagShex, program}});
}

// Debug information that names a long file before every level-9
// instruction is weighed with the rest of the header before anything is
// printed: a few markers print, thousands of them (which would print half
// a gigabyte from a container of 600 KB) mark the container as damaged,
// refused before the text is made, within a few megabytes.
TEST(HostileReflection, Level9MarkersNamingALongFileAreWeighedBeforeTheyPrint) {
    constexpr std::uint32_t nameLength = 60000;
    const ByteBuffer few = level9MarkersNamingOneFile(4, nameLength);
    std::string text;
    ASSERT_EQ(disassembleShader(few.data(), few.size(), 2, text), disassembleOk);
    const std::string marker = "#line 1 \"" + std::string(nameLength, 'f') + "\"\n";
    std::size_t markers = 0;
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) ++markers;
    EXPECT_EQ(markers, 4u);

    const ByteBuffer many = level9MarkersNamingOneFile(8000, nameLength);
    ASSERT_LT(many.size(), 600000u);
    EXPECT_TRUE(refusedWithinAFewMegabytes(many));
}

// Blocks nested thousands deep indent every line inside them by thousands
// of blanks: 40,000 nested ifs in 640 KB would print 3.2 GB of
// indentation. Weighed before the program prints, such a container is
// refused as damaged; a few levels print as they should.
TEST(HostileProgram, BlocksNestedThousandsDeepAreWeighedBeforeTheyPrint) {
    const auto nestedIfs = [](std::uint32_t depth) {
        TokenList program = {0x00000050, 0, 0x0100086A, 0x02000068, 1};  // ps_5_0, dcl_temps 1
        for (std::uint32_t k = 0; k < depth; ++k) program.insert(program.end(), {0x0304001F, 0x0010000A, 0});  // if_nz r0.x
        program.insert(program.end(), depth, 0x01000015);  // endif
        program.push_back(0x0100003E);                     // ret
        program[1] = std::uint32_t(program.size());
        return makeContainerOf({{format::tagShex, wordBytes(program)}});
    };
    const ByteBuffer few = nestedIfs(3);
    std::string text;
    ASSERT_EQ(disassembleShader(few.data(), few.size(), 2, text), disassembleOk);
    EXPECT_NE(text.find("\n  if_nz r0.x\n    if_nz r0.x\n    endif"), std::string::npos) << text;
    EXPECT_EQ(containerReadBackProblem(few), "");

    const ByteBuffer deep = nestedIfs(40000);
    EXPECT_TRUE(refusedWithinAFewMegabytes(deep));
}

// Bytes that do not begin with the container magic are no container,
// whatever follows: every reader refuses them, the rebuild with its error.
TEST(HostileMagic, AContainerWithoutTheMagicIsRefusedEverywhere) {
    ByteBuffer junk = makeHandmadeContainer();
    junk[0] = 'J', junk[1] = 'U', junk[2] = 'N', junk[3] = 'K';
    restoreChecksum(junk);
    EXPECT_EQ(checkRebuild(junk, Expect::refuse), "");
    EXPECT_EQ(checkDisassembleAndCheck(junk, Expect::refuse), "");
    EXPECT_EQ(checkDisassembleShader(junk, Expect::refuse), "");
    EXPECT_EQ(containerReadBackProblem(junk), "not a compiled-shader container");
    EXPECT_THROW(rebuildShaderChunk(ByteBuffer{}, junk), std::invalid_argument);
}

// What a rebuild makes of a text without program lines is no container
// our reader takes: the read-back names why.
TEST(HostileReadBack, ARebuildWithoutAProgramDoesNotReadBack) {
    const ByteBuffer good = makeHandmadeContainer();
    EXPECT_EQ(containerReadBackProblem(good), "");
    const std::string noModel = "// nothing but a comment\n";
    EXPECT_EQ(containerReadBackProblem(rebuildShaderChunk(ByteBuffer(noModel.begin(), noModel.end()), good)),
              "the program chunk is too short for its version and length words");
    EXPECT_EQ(containerReadBackProblem(rebuildShaderChunk(ByteBuffer{}, good)),
              "the program chunk is too short for its version and length words");
    // An opcode token that claims more words than the program holds.
    ByteBuffer cut = good;
    const auto layout = readLayout(cut);
    setWord(cut, layout->programOffset + 4 * (layout->programWords - 1), 0x0700003E);
    EXPECT_EQ(containerReadBackProblem(cut), "its checksum does not match its bytes");
    restoreChecksum(cut);
    EXPECT_NE(containerReadBackProblem(cut).find("runs past the end of the program"), std::string::npos);
}

// Tens of thousands of stray closing lines: each is encoded (and checked)
// alone, so that the texts handed on add up to the text's size, not to
// its square.
TEST(HostileWalk, StrayClosingLinesAreGatheredInLinearTime) {
    std::string text = "ps_5_0\ndcl_immediateConstantBuffer { { 1, 2, 3, 4},\n{ 5, 6, 7, 8} }\n";
    for (int i = 0; i < 80000; ++i) text += "} }\n";
    text += "ret\n";
    std::size_t handed = 0;
    const AssembledText assembled = assembleText(ByteBuffer(text.begin(), text.end()), [&](std::string line) {
        handed += line.size();
        return TokenList{};
    });
    EXPECT_LE(handed, text.size());
    EXPECT_EQ(assembled.linesWithoutWords.size(), 80003u);

    LineList lines{"ps_5_0"};
    for (int i = 0; i < 80000; ++i) lines.push_back("} }");
    std::size_t checked = 0;
    checkLines(lines, TokenList{0x40, 2}, [&](std::string line, TokenList) {
        checked += line.size();
        return line;
    });
    EXPECT_EQ(checked, 6u + 3u * 80000u);
}

// A constant buffer of one row is printed on one line: the check takes it
// with its whole custom-data block, the rebuild encodes it as a block, and
// the lines after it keep their own words. Both ways, the container comes
// back byte for byte.
TEST(HostileWalk, AOneRowConstantBufferComesBackWhole) {
    const TokenList program = {
        0x00000050, 21,
        0x0100086A,                                            // dcl_globalFlags refactoringAllowed
        0x00001835, 6, 0x3F800000, 0x40000000, 0x40400000, 0x40800000,  // one row
        0x03000065, 0x001020F2, 0x00000000,                    // dcl_output o0.xyzw
        0x08000036, 0x001020F2, 0x00000000, 0x00004002,        // mov o0.xyzw, l(1, 0, 0, 1)
        0x3F800000, 0x00000000, 0x00000000, 0x3F800000,
        0x0100003E,                                            // ret
    };
    const ByteBuffer container = makeContainerOf({{format::tagShex, wordBytes(program)}});
    ByteBuffer text;
    ASSERT_EQ(disassembleAndCheck(container, text), 0);
    const std::string listing(text.begin(), text.end());
    EXPECT_NE(listing.find("dcl_immediateConstantBuffer { { 1.000000, 2.000000, 3.000000, 4.000000} }\n"),
              std::string::npos)
        << listing;
    EXPECT_EQ(rebuildShaderChunk(text, container), container) << listing;
}

}  // namespace
}  // namespace tpfasm::hostile

// disassembleShader on whole containers: what it refuses, and that a
// refused container leaves the caller's text as it was.

#include <gtest/gtest.h>

#include <string>

#include "container/checksum.h"
#include "container/make_container.h"
#include "disassembler/disassemble.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

using testing::makeContainer;
using testing::wordsAsBytes;

// Builds small containers in memory, runs disassembleShader on them through one helper that fixes
// the flags, and checks the returned code and the text. The programs that should print are a
// version token, a length of three words and a single ret, so the listing shows which chunk was
// read. The refused containers are parameters of one test; they are either built incomplete or
// built whole and then damaged by overwriting a chunk's size field.
std::int32_t run(const ByteBuffer& c, std::string& text) {
    return disassembleShader(c.data(), c.size(), disassembleEnableDefaultValuePrints, text);
}

TEST(DisassembleShader, PrintsTheProgramOfTheShaderChunk) {
    const ByteBuffer c = makeContainer({{"SHDR", wordsAsBytes({0x00000040, 3, 0x0100003E})}});
    std::string text;
    ASSERT_EQ(run(c, text), disassembleOk);
    EXPECT_NE(text.find("ps_4_0\nret \n"), std::string::npos) << text;
}

// The two programs differ only in their version token, vs_4_0 against cs_5_0, so the shader-model
// line alone tells which chunk was printed.
TEST(DisassembleShader, TheLastShaderChunkInTableOrderIsTheProgram) {
    const ByteBuffer c = makeContainer({{"SHDR", wordsAsBytes({0x00010040, 3, 0x0100003E})},
                                        {"SHEX", wordsAsBytes({0x00050050, 3, 0x0100003E})}});
    std::string text;
    ASSERT_EQ(run(c, text), disassembleOk);
    EXPECT_NE(text.find("cs_5_0\nret \n"), std::string::npos) << text;
    EXPECT_EQ(text.find("vs_4_0"), std::string::npos);
}

// What the disassembler finds out on the way is told to its caller: the
// checksum only when the container holds it, the program when it printed
// it whole; nothing for a container it refuses.
TEST(DisassembleShader, TellsWhatItFoundOutAboutTheContainer) {
    ByteBuffer c = makeContainer({{"SHDR", wordsAsBytes({0x00000040, 3, 0x0100003E})}});
    std::string text;
    ContainerFacts facts;
    ASSERT_EQ(disassembleShader(c.data(), c.size(), 0, text, nullptr, &facts), disassembleOk);
    EXPECT_FALSE(facts.checksumVerified);
    EXPECT_TRUE(facts.programDecoded);
    storeContainerChecksum(c);
    text.clear();
    ASSERT_EQ(disassembleShader(c.data(), c.size(), 0, text, nullptr, &facts), disassembleOk);
    EXPECT_TRUE(facts.checksumVerified);
    EXPECT_TRUE(facts.programDecoded);
    const ByteBuffer cut = makeContainer({{"SHDR", wordsAsBytes({0x00000040, 3, 0x0200003E})}});
    facts = {};
    EXPECT_EQ(disassembleShader(cut.data(), cut.size(), 0, text, nullptr, &facts), disassembleFail);
    EXPECT_FALSE(facts.programDecoded);
}

struct Refused {
    const char* what;
    ByteBuffer container;
};

class RefusedContainer : public ::testing::TestWithParam<Refused> {};

// The text starts out filled, so a failing run that cleared it or appended half a listing would
// show up here.
TEST_P(RefusedContainer, FailsAndLeavesTheTextAlone) {
    std::string text = "earlier text";
    EXPECT_LT(run(GetParam().container, text), 0) << GetParam().what;
    EXPECT_EQ(text, "earlier text");
}

// Sets the size field of chunk `k` (found through the offset table).
ByteBuffer withChunkSize(ByteBuffer c, std::uint32_t k, std::uint32_t size) {
    // The offset table starts at byte 32 with four bytes per chunk, so k = 1 is read from byte 36.
    // The size follows the chunk's four-byte tag. k is not checked against the chunk count.
    const std::uint32_t at = format::readLe32(c.data() + 32 + 4 * k);
    format::writeLe32(c.data() + at + 4, size);
    return c;
}

const ByteBuffer retProgram = wordsAsBytes({0x00000040, 3, 0x0100003E});

INSTANTIATE_TEST_SUITE_P(
    Containers, RefusedContainer,
    ::testing::Values(
        Refused{"empty", {}},
        Refused{"shorter than the header", ByteBuffer(20, 0)},
        Refused{"no chunks", makeContainer({})},
        Refused{"no shader chunk", makeContainer({{"RDEF", ByteBuffer(16, 0)}})},
        Refused{"a chunk size past the end", withChunkSize(makeContainer({{"SHDR", retProgram}}), 0, 0x7FFFFFF0)},
        // The program is whole, but the container around it is not.
        Refused{"another chunk past the end",
                withChunkSize(makeContainer({{"SHDR", retProgram}, {"STAT", ByteBuffer(16, 0)}}), 1, 0x7FFFFFF0)},
        Refused{"a program without its length token", makeContainer({{"SHDR", wordsAsBytes({0x00000040})}})},
        Refused{"a length token past the chunk",
                makeContainer({{"SHDR", wordsAsBytes({0x00000040, 9, 0x0100003E})}})},
        Refused{"an instruction past the program",
                makeContainer({{"SHDR", wordsAsBytes({0x00000040, 3, 0x05000036})}})}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.what); }));

// A resource-definition chunk with nothing in it but its creator string.
ByteBuffer rdefNamed(std::string_view creator) {
    ByteBuffer chunk = wordsAsBytes({0, 0, 0, 0, 0xFFFF0400, 0, 28});
    chunk.insert(chunk.end(), creator.begin(), creator.end());
    chunk.push_back(0);
    while (chunk.size() % 4 != 0) chunk.push_back(0);
    return chunk;
}

// "mul r0.x, r0.x, l(0.0078125)" and "mov r0.xy, l(18.8515625, 0.8359375, 0, 0)":
// exact ties of six decimals, printed as the release named by the
// container's creator printed them. The programs' words are the same, so
// the instruction memo must keep the two texts apart.
TEST(DisassembleShader, ExactTiesRoundAsTheCreatorsReleasePrintedThem) {
    const ByteBuffer program =
        wordsAsBytes({0x00000040, 18, 0x07000038, 0x00100012, 0, 0x0010000A, 0, 0x00004001, 0x3c000000,
                      0x08000036, 0x00100032, 0, 0x00004002, 0x4196d000, 0x3f560000, 0, 0, 0x0100003E});
    struct Release {
        const char* creator;  // null: no resource definitions
        const char* mul;
        const char* mov;
    };
    const Release releases[] = {
        {"Microsoft (R) HLSL Shader Compiler 9.29.952.3111", "l(0.007813)", "l(18.851563,0.835938,0,0)"},
        {"Microsoft (R) HLSL Shader Compiler 10.1", "l(0.007812)", "l(18.851562,0.835938,0,0)"},
        {"Microsoft (R) HLSL Shader Compiler 10.0.10011.16384", "l(0.007813)", "l(18.851563,0.835938,0,0)"},
        {nullptr, "l(0.007813)", "l(18.851563,0.835938,0,0)"},
        {"Microsoft (R) HLSL Shader Compiler 10.1", "l(0.007812)", "l(18.851562,0.835938,0,0)"},
    };
    for (const Release& r : releases) {
        const ByteBuffer c = r.creator ? makeContainer({{"RDEF", rdefNamed(r.creator)}, {"SHDR", program}})
                                       : makeContainer({{"SHDR", program}});
        std::string text;
        ASSERT_EQ(run(c, text), disassembleOk);
        const std::string creator = r.creator ? r.creator : "no creator";
        EXPECT_NE(text.find(std::string("mul r0.x, r0.x, ") + r.mul + "\n"), std::string::npos) << creator << text;
        EXPECT_NE(text.find(std::string("mov r0.xy, ") + r.mov + "\n"), std::string::npos) << creator << text;
    }
}

// Pins the exact code, where the refused containers above only need a negative one.
TEST(DisassembleShader, NoDataIsAnInvalidArgument) {
    std::string text;
    EXPECT_EQ(disassembleShader(nullptr, 0, 0, text), disassembleInvalidArg);
}

}  // namespace
}  // namespace tpfasm

// disassembleShader on whole containers: what it refuses, and that a
// refused container leaves the caller's text as it was.

#include <gtest/gtest.h>

#include <string>

#include "container/make_container.h"
#include "disassembler/disassemble.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

using testing::makeContainer;
using testing::wordsAsBytes;

std::int32_t run(const ByteBuffer& c, std::string& text) {
    return disassembleShader(c.data(), c.size(), disassembleEnableDefaultValuePrints, text);
}

TEST(DisassembleShader, PrintsTheProgramOfTheShaderChunk) {
    const ByteBuffer c = makeContainer({{"SHDR", wordsAsBytes({0x00000040, 3, 0x0100003E})}});
    std::string text;
    ASSERT_EQ(run(c, text), disassembleOk);
    EXPECT_NE(text.find("ps_4_0\nret \n"), std::string::npos) << text;
}

TEST(DisassembleShader, TheLastShaderChunkInTableOrderIsTheProgram) {
    const ByteBuffer c = makeContainer({{"SHDR", wordsAsBytes({0x00010040, 3, 0x0100003E})},
                                        {"SHEX", wordsAsBytes({0x00050050, 3, 0x0100003E})}});
    std::string text;
    ASSERT_EQ(run(c, text), disassembleOk);
    EXPECT_NE(text.find("cs_5_0\nret \n"), std::string::npos) << text;
    EXPECT_EQ(text.find("vs_4_0"), std::string::npos);
}

struct Refused {
    const char* what;
    ByteBuffer container;
};

class RefusedContainer : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedContainer, FailsAndLeavesTheTextAlone) {
    std::string text = "earlier text";
    EXPECT_LT(run(GetParam().container, text), 0) << GetParam().what;
    EXPECT_EQ(text, "earlier text");
}

// Sets the size field of chunk `k` (found through the offset table).
ByteBuffer withChunkSize(ByteBuffer c, std::uint32_t k, std::uint32_t size) {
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

TEST(DisassembleShader, NoDataIsAnInvalidArgument) {
    std::string text;
    EXPECT_EQ(disassembleShader(nullptr, 0, 0, text), disassembleInvalidArg);
}

}  // namespace
}  // namespace tpfasm

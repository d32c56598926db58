// The differences between a container and its rebuild that the text cannot
// carry: no-op operand extensions, custom-data blocks the listing does not
// show; and that any other difference is none of them.
#include <gtest/gtest.h>

#include <string>

#include "container/find_shader_chunk.h"
#include "container/make_container.h"
#include "rebuild/program_diff.h"
#include "rebuild/rebuild.h"

namespace tpfasm {
namespace {

ByteBuffer withProgram(const TokenList& program) {
    ByteBuffer c = testing::makeContainer({{"RDEF", ByteBuffer(28, 0)}, {"SHDR", testing::wordsAsBytes(program)},
                                           {"STAT", ByteBuffer(16, 0)}});
    const auto shader = findShaderChunkSpan(c);
    replaceChunkProgram(c, *shader, program);  // stores the checksum
    return c;
}

// mov r0.xyzw, r1.xyzw with and without a no-op extension on its source,
// with a negating one, a comment block, an immediate constant buffer.
const TokenList mov = {0x05000036, 0x001000F2, 0, 0x00100E46, 1};
const TokenList movNoOp = {0x06000036, 0x001000F2, 0, 0x80100E46, 0x00000001, 1};
const TokenList movNegated = {0x06000036, 0x001000F2, 0, 0x80100E46, 0x00000041, 1};
const TokenList comment = {0x00000035, 4, 0x12345678, 0x9ABCDEF0};
const TokenList icb = {0x00001835, 6, 1, 2, 3, 4};
const TokenList ret = {0x0100003E};

TokenList program(std::initializer_list<TokenList> instructions) {
    TokenList words = {0x00000040, 0};
    for (const TokenList& i : instructions) words.insert(words.end(), i.begin(), i.end());
    words[1] = std::uint32_t(words.size());
    return words;
}

TEST(TextLimit, NamesOnlyWhatTheTextCannotCarry) {
    struct Case {
        const char* name;
        TokenList original, rebuilt;
        TextLimit limit;
    };
    const Case cases[] = {
        {"identical", program({mov, ret}), program({mov, ret}), TextLimit::none},
        {"no-op extension", program({movNoOp, ret}), program({mov, ret}), TextLimit::noOpOperandExtension},
        {"no-op extensions twice", program({movNoOp, icb, movNoOp, ret}), program({mov, icb, mov, ret}),
         TextLimit::noOpOperandExtension},
        {"comment block", program({mov, comment, ret}), program({mov, ret}), TextLimit::customDataBlock},
        {"both", program({movNoOp, comment, ret}), program({mov, ret}), TextLimit::customDataBlock},
        {"block at the end", program({mov, comment}), program({mov}), TextLimit::customDataBlock},
        // The text carries these: their loss is another difference.
        {"a negation lost", program({movNegated, ret}), program({mov, ret}), TextLimit::none},
        {"a constant buffer lost", program({mov, icb, ret}), program({mov, ret}), TextLimit::none},
        {"another word", program({mov, ret}), program({{0x05000036, 0x001000F2, 0, 0x00100E46, 2}, ret}),
         TextLimit::none},
        {"an instruction more", program({mov, ret}), program({mov, mov, ret}), TextLimit::none},
        {"extension in the rebuild", program({mov, ret}), program({movNoOp, ret}), TextLimit::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textLimitOf(withProgram(c.original), withProgram(c.rebuilt)), c.limit) << c.name;
    }
}

// A difference outside the program is no difference of the text's.
TEST(TextLimit, AnotherChunkDifferingIsNone) {
    const ByteBuffer original = withProgram(program({movNoOp, ret}));
    ByteBuffer rebuilt = withProgram(program({mov, ret}));
    rebuilt[rebuilt.size() - 1] ^= 1;  // a byte of the STAT chunk
    EXPECT_EQ(textLimitOf(original, rebuilt), TextLimit::none);
    EXPECT_EQ(textLimitReason(TextLimit::noOpOperandExtension), "a no-op operand extension dropped");
    EXPECT_EQ(textLimitReason(TextLimit::customDataBlock),
              "the program holds a custom-data block the text cannot carry");
    EXPECT_EQ(textLimitReason(TextLimit::none), "");
}

}  // namespace
}  // namespace tpfasm

// The rebuild with the assembler's own line encoder, on lines whose
// encodings the format fixes.
#include <gtest/gtest.h>

#include "container/make_container.h"
#include "rebuild/rebuild.h"

namespace tpfasm {
namespace {

// Checks the header bytes, chunk offset and file size around a two-line program.
TEST(RebuildWithEncodeLine, ModelLineAndReturn) {
    const ByteBuffer before =
        testing::makeContainer({{"RDEF", ByteBuffer(4, 9)}, {"SHEX", ByteBuffer(64, 0xCC)}, {"STAT", ByteBuffer(4, 7)}});
    const ByteBuffer after =
        rebuildShaderChunk(testing::textBytes("//\n// Generated\n//\nps_5_0\nret \n// Approximately 1 instruction slots used\n"),
                           before);
    // Table entry 1, at byte 36, points to the SHEX header, whose tag and size take eight bytes
    // before the data.
    const std::size_t program = testing::wordAt(after, 36) + 8;
    EXPECT_EQ(testing::wordAt(after, program - 4), 12u);
    EXPECT_EQ(testing::wordAt(after, program), 0x00000050u);
    EXPECT_EQ(testing::wordAt(after, program + 4), 3u);
    EXPECT_EQ(testing::wordAt(after, program + 8), 0x0100003Eu);
    // Data shrinks from 64 bytes to three words, 12 bytes, so STAT starts 52 bytes earlier.
    EXPECT_EQ(testing::wordAt(after, 40), testing::wordAt(before, 40) - 52);
    EXPECT_EQ(after.size(), before.size() - 52);
}

}  // namespace
}  // namespace tpfasm

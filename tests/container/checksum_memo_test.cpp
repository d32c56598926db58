// A container the run has found holding its own checksum is not summed
// again when it comes back byte for byte; anything else is.
#include <gtest/gtest.h>

#include "container/checksum.h"
#include "container/checksum_memo.h"
#include "container/make_container.h"

namespace tpfasm {
namespace {

ByteBuffer withChecksum(ByteBuffer container) {
    storeContainerChecksum(container);
    return container;
}

TEST(ChecksumMemo, OnlyTheSameBytesCountAsVerified) {
    const ByteBuffer sound = withChecksum(
        testing::makeContainer({{"SHDR", testing::wordsAsBytes({0x00000040, 3, 0x0100003E})}, {"RDEF", {1, 2, 3, 4}}}));
    noteChecksumVerified(sound.data(), sound.size());
    EXPECT_TRUE(checksumVerified(sound.data(), sound.size()));
    ByteBuffer again = sound;
    storeContainerChecksum(again);
    EXPECT_EQ(again, sound);

    // The same checksum field over other bytes: not verified, and summed.
    ByteBuffer changed = sound;
    changed.back() ^= 1;
    EXPECT_FALSE(checksumVerified(changed.data(), changed.size()));
    ByteBuffer summed = changed;
    storeContainerChecksum(summed);
    EXPECT_NE(summed, changed);
    EXPECT_EQ(summed, withChecksum(changed)) << "the stored field is the computed one";

    // Other checksum field, same bytes behind it: summed back to the right one.
    ByteBuffer wrongField = sound;
    wrongField[4] ^= 0xFF;
    EXPECT_FALSE(checksumVerified(wrongField.data(), wrongField.size()));
    storeContainerChecksum(wrongField);
    EXPECT_EQ(wrongField, sound);

    // A prefix or an extension of a verified container is another container.
    EXPECT_FALSE(checksumVerified(sound.data(), sound.size() - 1));
    ByteBuffer longer = sound;
    longer.push_back(0);
    EXPECT_FALSE(checksumVerified(longer.data(), longer.size()));
}

}  // namespace
}  // namespace tpfasm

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

TEST(ChecksumMemo, EachFactIsKnownOnlyWhereNoted) {
    ByteBuffer c = testing::makeContainer({{"SHDR", testing::wordsAsBytes({0x00000040, 3, 0x0100003E})}});
    c[4] ^= 0x77;  // a checksum field that does not hold
    EXPECT_FALSE(programReadsBackKnown(c.data(), c.size()));
    noteProgramReadsBack(c.data(), c.size());
    EXPECT_TRUE(programReadsBackKnown(c.data(), c.size()));
    EXPECT_FALSE(checksumVerified(c.data(), c.size())) << "reading back says nothing of the checksum";
    ByteBuffer other = c;
    other.back() ^= 1;
    EXPECT_FALSE(programReadsBackKnown(other.data(), other.size()));

    const ByteBuffer sound = withChecksum(c);
    noteChecksumVerified(sound.data(), sound.size());
    EXPECT_FALSE(programReadsBackKnown(sound.data(), sound.size())) << "nor the checksum of reading back";
    noteProgramReadsBack(sound.data(), sound.size());
    EXPECT_TRUE(programReadsBackKnown(sound.data(), sound.size()));
    EXPECT_TRUE(checksumVerified(sound.data(), sound.size()));
}

TEST(ChecksumMemo, PastItsBoundTheOldestGo) {
    // Containers of the largest size kept, each its own (and all in one
    // part of the memo): the last ones noted stay, as many as the bound
    // holds beside what the other tests of this process keep (at most one
    // such container's room), and the first go.
    const std::size_t size = checksumMemoByteLimit / 16;
    const std::size_t count = 20;
    ByteBuffer container(size, 0x5A);
    const auto variant = [&](std::size_t i) {
        container[4] = std::uint8_t(i);  // the checksum field
        container[size - 1] = std::uint8_t(i);
    };
    for (std::size_t i = 0; i < count; ++i) {
        variant(i);
        noteChecksumVerified(container.data(), container.size());
    }
    for (std::size_t i = 0; i < count; ++i) {
        variant(i);
        if (i < count - 16 || i > count - 16) {
            EXPECT_EQ(checksumVerified(container.data(), container.size()), i > count - 16) << i;
        }
    }
    // One noted again after it went is kept again.
    variant(0);
    noteChecksumVerified(container.data(), container.size());
    EXPECT_TRUE(checksumVerified(container.data(), container.size()));
    variant(4);
    EXPECT_FALSE(checksumVerified(container.data(), container.size()));
}

}  // namespace
}  // namespace tpfasm

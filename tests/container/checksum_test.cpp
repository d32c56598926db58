/*
 * Checks the container checksum against fixed digests and against a second, plainly written
 * implementation. Both take the same bytes and give four words, which storedBytes turns into the
 * byte order of the container's field. The worked examples are run through both, so the plain form
 * is itself tied to known results before the sweep over lengths relies on it. The last tests need
 * no reference: one changes a final byte and expects another digest, the other stores the checksum
 * in a whole container and recomputes it from the covered bytes.
 */
#include "container/checksum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "container/make_container.h"

namespace tpfasm {
namespace {

using Digest = std::array<std::uint32_t, 4>;

// The compression function written the plain way (constants from the sine
// table, one loop over 64 steps) and the closing blocks built word by word,
// to check the unrolled version against.
void referenceCompress(Digest& s, const std::uint8_t* block) {
    // One row for each round of 16 steps; within a round the four amounts repeat. They lie between
    // 4 and 23, so the shift by 32 - r below never reaches 32, which would be undefined.
    static const int rot[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i) m[i] = format::readLe32(block + 4 * i);
    std::uint32_t a = s[0], b = s[1], c = s[2], d = s[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        // Each round reads all 16 words once, in its own order. Round one goes straight through;
        // the next start at word (5*16+1)%16 = 1, (3*32+5)%16 = 5 and (7*48)%16 = 0.
        if (i < 16) f = (b & c) | (~b & d), g = i;
        else if (i < 32) f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
        else if (i < 48) f = b ^ c ^ d, g = (3 * i + 5) % 16;
        else f = c ^ (b | ~d), g = (7 * i) % 16;
        // The sine is of i + 1 in radians and its absolute value stays below 1, so the product
        // fits in 32 bits. Step 0 gives 0xD76AA478.
        auto k = std::uint32_t(std::floor(std::fabs(std::sin(double(i + 1))) * 4294967296.0));
        std::uint32_t sum = a + f + k + m[g];
        int r = rot[i / 16][i % 4];
        // The order matters: each variable is copied before it is overwritten, and b changes last
        // because c takes its old value. The sum above already holds the old a.
        a = d, d = c, c = b;
        b = b + ((sum << r) | (sum >> (32 - r)));
    }
    s[0] += a, s[1] += b, s[2] += c, s[3] += d;
}

// The start state and the steps are those of MD5, but the closing is not: the bit count goes at
// the front of the last block, and its last word holds twice the length plus one. For 4 bytes
// these are 32 and 9.
Digest referenceChecksum(const std::vector<std::uint8_t>& data) {
    Digest s = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    const std::uint32_t a = std::uint32_t(data.size());
    std::size_t whole = a / 64, r = a % 64;
    for (std::size_t i = 0; i < whole; ++i) referenceCompress(s, data.data() + 64 * i);
    std::uint8_t block[64];
    std::memset(block, 0, 64);
    const std::uint8_t* tail = data.data() + 64 * whole;
    // The count, the tail and the 0x80 must end before byte 60. With r = 55 the 0x80 lands on byte
    // 59 and just fits; with r = 56 it would land on byte 60, so the tail gets a block of its own
    // and the count goes into another.
    if (r < 56) {
        format::writeLe32(block, a * 8);
        for (std::size_t i = 0; i < r; ++i) block[4 + i] = tail[i];
        block[4 + r] = 0x80;
    } else {
        for (std::size_t i = 0; i < r; ++i) block[i] = tail[i];
        block[r] = 0x80;
        referenceCompress(s, block);
        std::memset(block, 0, 64);
        format::writeLe32(block, a * 8);
    }
    format::writeLe32(block + 60, a * 2 + 1);
    referenceCompress(s, block);
    return s;
}

std::vector<std::uint8_t> storedBytes(const Digest& d) {
    std::vector<std::uint8_t> out(16);
    for (int i = 0; i < 4; ++i) format::writeLe32(out.data() + 4 * i, d[i]);
    return out;
}

Digest checksumOf(const std::vector<std::uint8_t>& data) {
    return computeContainerChecksum(data.data(), std::uint32_t(data.size()));
}

struct WorkedExample {
    const char* name;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> stored;
};

TEST(ContainerChecksum, WorkedExamples) {
    // The lengths pick different paths: no data, a short tail, a tail of 56 that needs two closing
    // blocks, and one whole block with nothing left over.
    const std::vector<WorkedExample> examples = {
        {"empty", {}, {0x14, 0x0D, 0x60, 0xF6, 0xB7, 0x75, 0xE2, 0xBA, 0x4E, 0x4A, 0xBE, 0xD4, 0x01, 0xB2, 0xE9, 0xA1}},
        {"abcd", {'a', 'b', 'c', 'd'},
         {0xBB, 0x4F, 0x40, 0x5A, 0xED, 0x01, 0xD4, 0x8D, 0x94, 0xA9, 0xBE, 0x02, 0x58, 0x67, 0xF1, 0x79}},
        {"56 zeros", std::vector<std::uint8_t>(56, 0),
         {0x8B, 0x2B, 0x20, 0xD7, 0x7E, 0x98, 0xE5, 0x91, 0xCB, 0xB5, 0x72, 0x70, 0x97, 0x40, 0x98, 0xA1}},
        {"64 zeros", std::vector<std::uint8_t>(64, 0),
         {0x5C, 0xF4, 0x72, 0x69, 0xE5, 0x66, 0x9A, 0xCB, 0x7D, 0xE2, 0x6C, 0xC3, 0x54, 0x4F, 0x62, 0x76}},
    };
    for (const auto& e : examples) {
        EXPECT_EQ(storedBytes(checksumOf(e.data)), e.stored) << e.name;
        EXPECT_EQ(storedBytes(referenceChecksum(e.data)), e.stored) << "reference, " << e.name;
    }
}

// Every length around the places where the closing blocks change shape,
// multiples of 4 and not, against the plain form.
TEST(ContainerChecksum, MatchesPlainFormAtEveryClosingShape) {
    for (std::uint32_t length = 0; length <= 200; ++length) {
        std::vector<std::uint8_t> data(length);
        // 37 is odd, so no value repeats within 256 bytes, and a byte dropped or read from the
        // wrong place shows in the digest.
        for (std::uint32_t i = 0; i < length; ++i) data[i] = std::uint8_t(i * 37 + 11);
        EXPECT_EQ(checksumOf(data), referenceChecksum(data)) << "length " << length;
    }
}

// Lengths that are not a multiple of 4 keep every data byte: the closing
// 0x80 follows the data instead of overwriting its last bytes.
TEST(ContainerChecksum, EveryTrailingByteCounts) {
    // The lengths lie on both sides of the 56-byte limit; 121 is one whole block and a tail of 57.
    for (std::uint32_t length : {1u, 2u, 3u, 53u, 54u, 55u, 57u, 58u, 59u, 61u, 62u, 63u, 121u}) {
        std::vector<std::uint8_t> data(length, 0x5A);
        Digest before = checksumOf(data);
        data.back() ^= 0x01;
        EXPECT_NE(checksumOf(data), before) << "length " << length;
    }
}

TEST(ContainerChecksum, StoredChecksumIsOutsideTheCoveredRange) {
    ByteBuffer c = testing::makeContainer({{"SHEX", testing::wordsAsBytes({0x50, 2})}});
    storeContainerChecksum(c);
    ByteBuffer once = c;
    storeContainerChecksum(c);
    EXPECT_EQ(c, once);
    // The covered range starts at byte 20, behind the magic and the 16-byte field, so storing the
    // checksum does not change what it is computed from.
    auto expected = storedBytes(computeContainerChecksum(c.data() + 20, std::uint32_t(c.size() - 20)));
    EXPECT_EQ(std::vector<std::uint8_t>(c.begin() + 4, c.begin() + 20), expected);
}

}  // namespace
}  // namespace tpfasm

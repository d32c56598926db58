// What a run knows of a container counts only for the same bytes: a
// container it disassembled is told to its rebuild when it comes back byte
// for byte, and nothing else is.
#include <gtest/gtest.h>

#include "container/checksum.h"
#include "container/make_container.h"
#include "driver/known_containers.h"

namespace tpfasm {
namespace {

ByteBuffer withChecksum(ByteBuffer container) {
    storeContainerChecksum(container);
    return container;
}

const ContainerFacts both{true, true};

bool knownWhole(const KnownContainers& known, const ByteBuffer& c) {
    const ContainerFacts facts = known.factsOf(c);
    return facts.checksumVerified && facts.programDecoded;
}

TEST(KnownContainers, OnlyTheSameBytesCount) {
    KnownContainers known;
    const ByteBuffer sound = withChecksum(
        testing::makeContainer({{"SHDR", testing::wordsAsBytes({0x00000040, 3, 0x0100003E})}, {"RDEF", {1, 2, 3, 4}}}));
    known.note(sound, both);
    EXPECT_TRUE(knownWhole(known, sound));
    // The same checksum field over other bytes.
    ByteBuffer changed = sound;
    changed.back() ^= 1;
    EXPECT_FALSE(knownWhole(known, changed));
    // Another checksum field over the same bytes behind it.
    ByteBuffer wrongField = sound;
    wrongField[4] ^= 0xFF;
    EXPECT_FALSE(knownWhole(known, wrongField));
    // A prefix or an extension is another container.
    EXPECT_FALSE(knownWhole(known, ByteBuffer(sound.begin(), sound.end() - 1)));
    ByteBuffer longer = sound;
    longer.push_back(0);
    EXPECT_FALSE(knownWhole(known, longer));
    EXPECT_FALSE(knownWhole(known, ByteBuffer(sound.begin(), sound.begin() + 10)));
}

TEST(KnownContainers, EachFactIsKnownOnlyWhereFound) {
    KnownContainers known;
    ByteBuffer c = testing::makeContainer({{"SHDR", testing::wordsAsBytes({0x00000040, 3, 0x0100003E})}});
    c[4] ^= 0x77;  // a checksum field that does not hold
    known.note(c, {false, true});
    EXPECT_TRUE(known.factsOf(c).programDecoded);
    EXPECT_FALSE(known.factsOf(c).checksumVerified) << "reading back says nothing of the checksum";
    const ByteBuffer sound = withChecksum(c);
    known.note(sound, {true, false});
    EXPECT_TRUE(known.factsOf(sound).checksumVerified);
    EXPECT_FALSE(known.factsOf(sound).programDecoded) << "nor the checksum of reading back";
    // Nothing found out, nothing kept.
    ByteBuffer other = sound;
    other.back() ^= 1;
    known.note(other, {});
    EXPECT_FALSE(known.factsOf(other).checksumVerified);
}

// Past its bound nothing more is kept, nor a container larger than a
// sixteenth of it; once cleared it keeps again.
TEST(KnownContainers, PastItsBoundNoMoreIsKeptUntilCleared) {
    constexpr std::size_t bound = std::size_t(1) << 20;
    KnownContainers known(bound);
    ByteBuffer container(bound / 20, 0x5A);
    const auto variant = [&](std::size_t i) {
        container[4] = std::uint8_t(i);  // the checksum field
        container[container.size() - 1] = std::uint8_t(i);
    };
    for (std::size_t i = 0; i < 40; ++i) {
        variant(i);
        known.note(container, both);
    }
    EXPECT_TRUE(known.full());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < 40; ++i) {
        variant(i);
        if (knownWhole(known, container)) ++kept;
        else EXPECT_GE(i, 10u) << "the first ones stay";
    }
    EXPECT_GE(kept, 15u);
    EXPECT_LT(kept, 21u);
    known.clear();
    variant(39);
    known.note(container, both);
    EXPECT_TRUE(knownWhole(known, container));
    const ByteBuffer large(bound / 15, 0x5A);
    known.note(large, both);
    EXPECT_FALSE(knownWhole(known, large));
}

}  // namespace
}  // namespace tpfasm

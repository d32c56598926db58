// The memo of printed instructions: texts are found only for the same
// words and the same register naming, a full memo keeps no more until
// cleared, words sharing a hash cost a bounded search, and a program
// prints the same with, without and through a warm memo.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "disassembler/instruction_memo.h"
#include "disassembler/print_program.h"

namespace tpfasm::disasm {
namespace {

using Words = std::vector<std::uint32_t>;

std::uint64_t hashOf(const Words& w, bool ranged) { return InstructionMemo::hashOf(w.data(), w.size(), ranged); }

TEST(InstructionMemo, FindsATextOnlyForTheSameWordsAndRegisterNaming) {
    InstructionMemo memo;
    const Words mov{0x05000036, 0x001000F2, 0, 0x00100E46, 1};
    memo.insert(mov.data(), mov.size(), false, hashOf(mov, false), "mov r0.xyzw, r1.xyzw");
    std::string_view text;
    ASSERT_TRUE(memo.find(mov.data(), mov.size(), false, hashOf(mov, false), text));
    EXPECT_EQ(text, "mov r0.xyzw, r1.xyzw");
    EXPECT_FALSE(memo.find(mov.data(), mov.size(), true, hashOf(mov, true), text));
    // A prefix of the words, and the same words but one, are other instructions.
    EXPECT_FALSE(memo.find(mov.data(), 3, false, InstructionMemo::hashOf(mov.data(), 3, false), text));
    Words other = mov;
    other[4] = 2;
    EXPECT_FALSE(memo.find(other.data(), other.size(), false, hashOf(other, false), text));
    // Even under the hash of the kept words, other words are not found.
    EXPECT_FALSE(memo.find(other.data(), other.size(), false, hashOf(mov, false), text));
    // A text is kept once, however often it is offered.
    memo.insert(mov.data(), mov.size(), false, hashOf(mov, false), "mov r0.xyzw, r1.xyzw");
    EXPECT_EQ(memo.size(), 1u);
}

// Once full the memo keeps no more (its texts never move while threads
// may read them); what it kept is still found, and once its owner clears
// it, it keeps the newest texts.
TEST(InstructionMemo, AFullMemoKeepsNoMoreUntilCleared) {
    InstructionMemo memo(std::size_t(1) << 20);
    Words w{0x02000036, 0};
    std::uint32_t offered = 0;
    for (; !memo.full(); ++offered) {
        w[1] = offered;
        memo.insert(w.data(), w.size(), false, hashOf(w, false), std::to_string(offered));
    }
    const std::size_t kept = memo.size();
    EXPECT_GT(kept, 10000u);
    EXPECT_LT(kept, offered);
    std::string_view text;
    w[1] = 0;
    ASSERT_TRUE(memo.find(w.data(), w.size(), false, hashOf(w, false), text));
    EXPECT_EQ(text, "0");
    w[1] = offered;
    memo.insert(w.data(), w.size(), false, hashOf(w, false), "newest");
    EXPECT_FALSE(memo.find(w.data(), w.size(), false, hashOf(w, false), text));
    memo.clear();
    memo.insert(w.data(), w.size(), false, hashOf(w, false), "newest");
    ASSERT_TRUE(memo.find(w.data(), w.size(), false, hashOf(w, false), text));
    EXPECT_EQ(text, "newest");
    w[1] = 0;
    EXPECT_FALSE(memo.find(w.data(), w.size(), false, hashOf(w, false), text));
}

TEST(InstructionMemo, WordsThatShareAHashCostABoundedSearch) {
    // As a hostile program could make them: every instruction under one hash.
    InstructionMemo memo;
    constexpr std::uint64_t sharedHash = 0x80000001u;
    Words w{0x02000036, 0};
    for (std::uint32_t i = 0; i < 1000; ++i) {
        w[1] = i;
        memo.insert(w.data(), w.size(), false, sharedHash, std::to_string(i));
    }
    EXPECT_EQ(memo.size(), ConcurrentMap::maxProbe + 1);
    std::string_view text;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        w[1] = i;
        const bool kept = i <= ConcurrentMap::maxProbe;
        ASSERT_EQ(memo.find(w.data(), w.size(), false, sharedHash, text), kept) << i;
        if (kept) {
            EXPECT_EQ(text, std::to_string(i));
        }
    }
}

// Texts longer than the block a thread writes its entries into are kept
// whole, each in a place of its own, until the memory is used up; what
// was kept stays as it was.
TEST(InstructionMemo, LongTextsAreKeptWholeUntilTheMemoryIsUsedUp) {
    constexpr std::size_t bytes = std::size_t(4) << 20;
    InstructionMemo memo(bytes);
    Words w{0x02000036, 0};
    const auto textOf = [](std::uint32_t i) { return std::string(60000, char('a' + i % 26)) + std::to_string(i); };
    const std::size_t room = bytes / 60032;
    for (std::uint32_t i = 0; i < room + 10; ++i) {
        w[1] = i;
        memo.insert(w.data(), w.size(), false, hashOf(w, false), textOf(i));
        // Short ones in between share the blocks.
        const Words shortOne{0x02000036, 0x10000 + i};
        memo.insert(shortOne.data(), shortOne.size(), false, hashOf(shortOne, false), std::to_string(i));
    }
    EXPECT_LT(memo.size(), 2 * (room + 10));
    std::string_view text;
    std::size_t longKept = 0;
    for (std::uint32_t i = 0; i < room + 10; ++i) {
        w[1] = i;
        if (!memo.find(w.data(), w.size(), false, hashOf(w, false), text)) continue;
        ++longKept;
        ASSERT_EQ(text, textOf(i)) << i;
    }
    EXPECT_GE(longKept, room - 2);
    EXPECT_LE(longKept, room);
    w[1] = 0;
    ASSERT_TRUE(memo.find(w.data(), w.size(), false, hashOf(w, false), text));
}

std::string print(const Words& p, InstructionMemo* memo, ProgramStatus expected = ProgramStatus::ok) {
    std::string text;
    EXPECT_EQ(appendProgram(p.data(), p.size(), text, memo), expected);
    return text;
}

TEST(InstructionMemo, ProgramsPrintTheSameThroughAWarmMemo) {
    // ps_5_0 / ps_5_1: mov r0.xyzw, r1.xyzw; sample with a resource
    // (named by range in 5.1); loop / endloop around it.
    const Words body{0x05000036, 0x001000F2, 0, 0x00100E46, 1,
                     0x01000030,
                     0x09000045, 0x001000F2, 0, 0x00100E46, 1, 0x00107E46, 0, 0x00106000, 0,
                     0x01000016};
    for (std::uint32_t version : {0x00000050u, 0x00000051u}) {
        Words p{version, std::uint32_t(body.size() + 2)};
        p.insert(p.end(), body.begin(), body.end());
        InstructionMemo memo;
        const std::string plain = print(p, nullptr);
        EXPECT_EQ(print(p, &memo), plain);
        EXPECT_EQ(print(p, &memo), plain);
        EXPECT_EQ(memo.size(), 4u);
        // The same words cut short by the length token do not print from
        // the memo: the cut instruction is refused.
        Words cut(p.begin(), p.begin() + 11);
        cut[1] = 11;
        EXPECT_EQ(print(cut, &memo, ProgramStatus::malformed), print(cut, nullptr, ProgramStatus::malformed));
    }
}

}  // namespace
}  // namespace tpfasm::disasm

// The property that lets a run keep encoded lines by their text: the
// encoder gives a text the same words whatever it encoded before, on any
// thread, and a cache gives exactly the encoder's words.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "assembler/encode_line.h"
#include "assembler/encoding_cache.h"
#include "assembler/instruction_tables.h"
#include "base/types.h"

namespace tpfasm::testing {

// Lines meant to leave whatever an encoder could keep from a call in an
// odd state: long ones, modifiers, brackets, blocks, nothing.
inline std::vector<std::string> unsettlingLines() {
    std::string longLine = "dp4_sat_uint [precise(x,z)] r0.x, ";
    for (int i = 0; i < 200; ++i) longLine += "cb0[r1.x + " + std::to_string(i) + "].xyzw, ";
    return {"",
            longLine,
            "sample_indexable(texture2darray)(float,float,float,float) r0.xyzw, v1.xyzx, t0.xyzw, s0",
            "dcl_immediateConstantBuffer { { 1.000000, 0, 0, 0},\n{ 0, 1.000000, 0, 0} }",
            "[[[[ ____ (((( l( ,,,, } }",
            "mov_opc_sat r0.xyzw, l(1.#INF0000, -1.#IND0000, 0x7fffffff, -0.00000000)",
            std::string(1, '\0') + "mov r0.x, r1.x"};
}

inline TokenList wordsOf(CachedWords words) { return TokenList(words.begin(), words.end()); }

// Checks the property over `lines`; `where` names them in failures.
inline void expectEncoderIsPure(const std::vector<std::string>& lines, const std::string& where) {
    std::vector<TokenList> fresh;
    fresh.reserve(lines.size());
    for (const std::string& line : lines) fresh.push_back(encodeLineView(line));

    // In the other order, and each line right after every unsettling one.
    std::size_t differing = 0;
    for (std::size_t i = lines.size(); i-- > 0;)
        if (encodeLineView(lines[i]) != fresh[i] && ++differing < 5) ADD_FAILURE() << where << ": " << lines[i];
    const auto unsettling = unsettlingLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& before = unsettling[i % unsettling.size()];
        (void)encodeLineView(before);
        if (encodeLineView(lines[i]) != fresh[i] && ++differing < 5)
            ADD_FAILURE() << where << ": " << lines[i] << " after " << before;
    }

    // On another thread, which starts with nothing of this one's.
    std::size_t differingThere = 0;
    std::thread([&] {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (encodeLineView(lines[i]) != fresh[i]) ++differingThere;
    }).join();

    // Through caches, one that keeps everything and one that soon keeps no
    // more, each text asked for twice.
    EncodingCache keeping;
    EncodingCache forgetting(2048);
    TokenList spare;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (wordsOf(keeping.encode(lines[i], spare)) != fresh[i] && ++differing < 5)
                ADD_FAILURE() << where << ": cached " << lines[i];
            if (wordsOf(forgetting.encode(lines[i], spare)) != fresh[i] && ++differing < 5)
                ADD_FAILURE() << where << ": cached in a small cache " << lines[i];
        }
    }
    // Through one cache shared by threads that ask for the same texts at
    // once, one that keeps everything and one that soon stops keeping.
    std::atomic<std::size_t> differingShared{0};
    for (std::size_t limit : {EncodingCache::defaultByteLimit, std::size_t(4096)}) {
        EncodingCache shared(limit);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                TokenList own;
                for (std::size_t k = 0; k < lines.size(); ++k) {
                    const std::size_t i = t % 2 ? lines.size() - 1 - k : k;
                    if (wordsOf(shared.encode(lines[i], own)) != fresh[i]) ++differingShared;
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    EXPECT_EQ(differing, 0u) << where;
    EXPECT_EQ(differingThere, 0u) << where << ": on another thread";
    EXPECT_EQ(differingShared.load(), 0u) << where << ": through a shared cache";
    EXPECT_LT(forgetting.size(), 64u);
}

// Leading blanks change no word, so that the run's cache may keep a text
// without them: each of `lines`, without its own leading blanks and with
// 0, 2, 4 and 6 blanks before it, as it stands too, encodes to the same
// words, and the run's cache gives every form the encoder's own words. A
// whole line of the fixed-line table is the one text whose words are its
// own only exactly: indented, it takes the general rules. Returns the
// forms tried (of the distinct lines).
inline std::size_t expectLeadingBlanksChangeNothing(const std::vector<std::string>& lines, const std::string& where) {
    std::size_t differing = 0;
    std::size_t forms = 0;
    EncodingCache cache;
    TokenList spare;
    const auto expectSame = [&](const std::string& form, const TokenList& words, const std::string& bare) {
        ++forms;
        const TokenList direct = encodeLineView(form);
        const bool fixedLine = form.size() != bare.size() && lookupFixedLine(bare).has_value();
        if (!fixedLine && direct != words && ++differing <= 5)
            ADD_FAILURE() << where << ": \"" << form << "\" encodes unlike \"" << bare << "\"";
        if (wordsOf(encodeLineCached(form, &cache, spare)) != direct && ++differing <= 5)
            ADD_FAILURE() << where << ": \"" << form << "\" through the run's cache";
    };
    // A text met again adds nothing: each is tried once.
    std::unordered_set<std::string_view> seen;
    for (const std::string& line : lines) {
        if (!seen.insert(line).second) continue;
        const std::string bare(line.substr(std::min(line.find_first_not_of(' '), line.size())));
        const TokenList words = encodeLineView(bare);
        expectSame(line, words, bare);
        for (const std::size_t lead : {0, 2, 4, 6}) expectSame(std::string(lead, ' ') + bare, words, bare);
    }
    EXPECT_EQ(differing, 0u) << where << ": lines whose leading blanks change their words";
    return forms;
}

}  // namespace tpfasm::testing

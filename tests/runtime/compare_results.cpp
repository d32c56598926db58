/*
 * Judges raw 32-bit result words of an altered shader against those of the original, either word
 * for word or through the change the alteration should have made. The three public comparisons
 * walk the original's words slot by slot and stop at the first mismatch, returning its position
 * and values as text; an empty string means agreement. The draw comparison derives each expected
 * word from the original's pixel and the declared effect, while the dispatch comparison expects
 * one stored value wherever the original wrote.
 */
#include "compare_results.h"

#include <cstdio>
#include <cstring>

#include "constant_data.h"

namespace tpfasm::runtime {

namespace {

bool isNan(std::uint32_t b) { return (b & 0x7F800000u) == 0x7F800000u && (b & 0x007FFFFFu) != 0; }

// A denormal becomes a zero of its sign.
std::uint32_t flushed(std::uint32_t b) { return (b & 0x7F800000u) == 0 ? (b & 0x80000000u) : b; }

bool sameFloat(std::uint32_t expected, std::uint32_t actual) {
    // NaNs match whatever their sign or payload, so this comes before the bit comparisons below.
    if (isNan(expected) || isNan(actual)) return isNan(expected) && isNan(actual);
    // A value flushed to zero may keep its sign or not.
    if ((expected & 0x7F800000u) == 0 && (flushed(actual) & 0x7FFFFFFFu) == 0) return true;
    // Only identical bits can still match here: a zero or denormal facing another such value has
    // already returned.
    return flushed(expected) == flushed(actual);
}

std::uint32_t halved(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    f *= 0.5f;
    std::memcpy(&b, &f, 4);
    return b;
}

std::string hex(std::uint32_t b) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%08x", b);
    return s;
}

// Words run four to a pixel, row by row, so word 6 is component z of pixel 1.
std::string where(std::uint32_t target, std::size_t word, const char* kind) {
    const std::size_t pixel = word / 4;
    return std::string(kind) + std::to_string(target) + " at (" + std::to_string(pixel % targetSize) + ", " +
           std::to_string(pixel / targetSize) + ")." + "xyzw"[word % 4];
}

}  // namespace

std::string compareExactly(const Results& original, const Results& actual) {
    for (const auto& [slot, words] : original) {
        const auto found = actual.find(slot);
        // The size check also keeps the indexing below in range.
        if (found == actual.end() || found->second.size() != words.size()) return "not the same views";
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i] != found->second[i]) {
                return where(slot, i, "result ") + ": " + hex(found->second[i]) + ", expected " + hex(words[i]);
            }
        }
    }
    return {};
}

std::string compareDraw(const Results& original, const Results& actual, const OutputEffects& effects,
                        const std::map<std::uint32_t, std::uint32_t>& cleared,
                        const std::map<std::uint32_t, bool>& isFloat) {
    const std::size_t words = std::size_t(targetSize) * targetSize * 4;
    for (std::size_t pixel = 0; pixel < words / 4; ++pixel) {
        // Decided over all targets together, since a drawn pixel may leave some components equal
        // to their clear word.
        bool drawn = false;
        for (const auto& [reg, w] : original) {
            for (int c = 0; c < 4; ++c) drawn |= w[pixel * 4 + c] != cleared.at(reg);
        }
        for (const auto& [reg, w] : original) {
            const std::vector<std::uint32_t>& got = actual.at(reg);
            const auto effect = effects.find(reg);
            const auto floating = isFloat.find(reg);
            const auto same = floating != isFloat.end() && floating->second
                                  ? sameFloat
                                  : +[](std::uint32_t a, std::uint32_t b) { return a == b; };
            for (int c = 0; c < 4; ++c) {
                const std::size_t i = pixel * 4 + std::size_t(c);
                std::uint32_t expected = w[i];
                bool ok = true;
                if (!drawn) {
                    ok = got[i] == cleared.at(reg);
                } else {
                    const Effect e = effect == effects.end() ? Effect{} : effect->second[c];
                    switch (e.kind) {
                    // No prediction, so whatever was written passes.
                    case Effect::unknown: break;
                    case Effect::same: ok = same(expected, got[i]); break;
                    case Effect::halved: expected = halved(w[i]), ok = same(expected, got[i]); break;
                    case Effect::constant: expected = e.bits, ok = same(expected, got[i]); break;
                    // Reads the original's same pixel: with `from` 0, the original's x is expected
                    // here.
                    case Effect::component: expected = w[pixel * 4 + std::size_t(e.from)], ok = same(expected, got[i]); break;
                    }
                }
                if (!ok) {
                    return where(reg, i, "o") + ": " + hex(got[i]) + ", expected " + hex(expected) +
                           " (original " + hex(w[i]) + ")";
                }
            }
        }
    }
    return {};
}

std::string compareDispatch(const Results& original, const Results& actual, std::uint32_t uav, std::uint32_t storedBits) {
    for (const auto& [slot, words] : original) {
        const std::vector<std::uint32_t>& got = actual.at(slot);
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Only words the original changed in `uav` should become `storedBits`; untouched words
            // and other slots must stay as the original left them.
            const std::uint32_t expected = slot != uav || words[i] == untouchedWord(slot) ? words[i] : storedBits;
            if (got[i] != expected) {
                return where(slot, i, "u") + ": " + hex(got[i]) + ", expected " + hex(expected) + " (original " +
                       hex(words[i]) + ")";
            }
        }
    }
    return {};
}

}  // namespace tpfasm::runtime

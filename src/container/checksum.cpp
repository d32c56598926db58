/*
 * Computes the MD5-like sum over a container's bytes from 20 on, and either compares it with the
 * stored field or writes it there. computeContainerChecksum feeds the whole 64-byte blocks of the
 * input straight to compressBlocks, then builds one or two closing blocks in a local buffer and
 * feeds those through the same state. The check and the store both go through it, so they agree on
 * the covered range and on the closing blocks.
 */
#include "container/checksum.h"

#include <bit>
#include <cstring>

#include "format/fields.h"

namespace tpfasm {

namespace {

using Word = std::uint32_t;

// Goes through memcpy because p need not be 4-byte aligned: the blocks are read directly from the
// caller's bytes.
inline Word loadLe32(const std::uint8_t* p) {
    Word w;
    std::memcpy(&w, p, 4);
    // A big-endian processor has loaded the bytes in reverse order, so they are swapped back;
    // elsewhere this branch is not compiled.
    if constexpr (std::endian::native == std::endian::big) {
        w = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
    }
    return w;
}

// s must lie in 1 to 31, since a shift by 32 is undefined; the steps below use 4 to 23.
inline Word rotl(Word x, int s) { return (x << s) | (x >> (32 - s)); }

// Each step adds the message word and the constant to `a` first, and
// builds the round function so that the terms that do not wait for `b`
// (the previous step's result) are formed early: F and G as bit selects,
// G's two terms added (their bits never overlap), H with c ^ d first.
#define TPFASM_STEP(a, b, mix, m, k, s) \
    do {                                \
        a += (m) + (k);                 \
        a += mix;                       \
        a = b + rotl(a, s);             \
    } while (0)
// Each bit of b selects between c and d: a 1 gives c ^ d ^ d, which is c, and a 0 leaves d.
#define TPFASM_STEP_F(a, b, c, d, m, k, s) TPFASM_STEP(a, b, ((d) ^ ((b) & ((c) ^ (d)))), m, k, s)
#define TPFASM_STEP_G(a, b, c, d, m, k, s)   \
    do {                                     \
        a += (m) + (k) + (~(d) & (c));       \
        a += (d) & (b);                      \
        a = b + rotl(a, s);                  \
    } while (0)
#define TPFASM_STEP_H(a, b, c, d, m, k, s) TPFASM_STEP(a, b, ((b) ^ ((c) ^ (d))), m, k, s)
#define TPFASM_STEP_I(a, b, c, d, m, k, s) TPFASM_STEP(a, b, ((c) ^ ((b) | ~(d))), m, k, s)

// The compression function applied to `blocks` 64-byte blocks from p, in
// order; the state stays in registers from one block to the next.
void compressBlocks(Word state[4], const std::uint8_t* p, std::size_t blocks) {
    // Zero blocks leave the state unchanged and read nothing from p, so an input shorter than 64
    // bytes needs no special case.
    Word sa = state[0], sb = state[1], sc = state[2], sd = state[3];
    for (; blocks != 0; --blocks, p += 64) {
        Word m[16];
        for (int i = 0; i < 16; ++i) m[i] = loadLe32(p + 4 * i);
        // The steps work on copies, because the values from before the block are added back at its
        // end.
        Word a = sa, b = sb, c = sc, d = sd;

        // The four names move round by one place per step, so four steps update each word once and
        // no values need shifting. This round takes the message words in order.
        TPFASM_STEP_F(a, b, c, d, m[0], 0xd76aa478u, 7);
        TPFASM_STEP_F(d, a, b, c, m[1], 0xe8c7b756u, 12);
        TPFASM_STEP_F(c, d, a, b, m[2], 0x242070dbu, 17);
        TPFASM_STEP_F(b, c, d, a, m[3], 0xc1bdceeeu, 22);
        TPFASM_STEP_F(a, b, c, d, m[4], 0xf57c0fafu, 7);
        TPFASM_STEP_F(d, a, b, c, m[5], 0x4787c62au, 12);
        TPFASM_STEP_F(c, d, a, b, m[6], 0xa8304613u, 17);
        TPFASM_STEP_F(b, c, d, a, m[7], 0xfd469501u, 22);
        TPFASM_STEP_F(a, b, c, d, m[8], 0x698098d8u, 7);
        TPFASM_STEP_F(d, a, b, c, m[9], 0x8b44f7afu, 12);
        TPFASM_STEP_F(c, d, a, b, m[10], 0xffff5bb1u, 17);
        TPFASM_STEP_F(b, c, d, a, m[11], 0x895cd7beu, 22);
        TPFASM_STEP_F(a, b, c, d, m[12], 0x6b901122u, 7);
        TPFASM_STEP_F(d, a, b, c, m[13], 0xfd987193u, 12);
        TPFASM_STEP_F(c, d, a, b, m[14], 0xa679438eu, 17);
        TPFASM_STEP_F(b, c, d, a, m[15], 0x49b40821u, 22);

        // The message index now goes up by 5 modulo 16, starting at 1: 1, 6, 11, 0 and so on.
        TPFASM_STEP_G(a, b, c, d, m[1], 0xf61e2562u, 5);
        TPFASM_STEP_G(d, a, b, c, m[6], 0xc040b340u, 9);
        TPFASM_STEP_G(c, d, a, b, m[11], 0x265e5a51u, 14);
        TPFASM_STEP_G(b, c, d, a, m[0], 0xe9b6c7aau, 20);
        TPFASM_STEP_G(a, b, c, d, m[5], 0xd62f105du, 5);
        TPFASM_STEP_G(d, a, b, c, m[10], 0x02441453u, 9);
        TPFASM_STEP_G(c, d, a, b, m[15], 0xd8a1e681u, 14);
        TPFASM_STEP_G(b, c, d, a, m[4], 0xe7d3fbc8u, 20);
        TPFASM_STEP_G(a, b, c, d, m[9], 0x21e1cde6u, 5);
        TPFASM_STEP_G(d, a, b, c, m[14], 0xc33707d6u, 9);
        TPFASM_STEP_G(c, d, a, b, m[3], 0xf4d50d87u, 14);
        TPFASM_STEP_G(b, c, d, a, m[8], 0x455a14edu, 20);
        TPFASM_STEP_G(a, b, c, d, m[13], 0xa9e3e905u, 5);
        TPFASM_STEP_G(d, a, b, c, m[2], 0xfcefa3f8u, 9);
        TPFASM_STEP_G(c, d, a, b, m[7], 0x676f02d9u, 14);
        TPFASM_STEP_G(b, c, d, a, m[12], 0x8d2a4c8au, 20);

        // Here the index goes up by 3 modulo 16, starting at 5: 5, 8, 11, 14, 1.
        TPFASM_STEP_H(a, b, c, d, m[5], 0xfffa3942u, 4);
        TPFASM_STEP_H(d, a, b, c, m[8], 0x8771f681u, 11);
        TPFASM_STEP_H(c, d, a, b, m[11], 0x6d9d6122u, 16);
        TPFASM_STEP_H(b, c, d, a, m[14], 0xfde5380cu, 23);
        TPFASM_STEP_H(a, b, c, d, m[1], 0xa4beea44u, 4);
        TPFASM_STEP_H(d, a, b, c, m[4], 0x4bdecfa9u, 11);
        TPFASM_STEP_H(c, d, a, b, m[7], 0xf6bb4b60u, 16);
        TPFASM_STEP_H(b, c, d, a, m[10], 0xbebfbc70u, 23);
        TPFASM_STEP_H(a, b, c, d, m[13], 0x289b7ec6u, 4);
        TPFASM_STEP_H(d, a, b, c, m[0], 0xeaa127fau, 11);
        TPFASM_STEP_H(c, d, a, b, m[3], 0xd4ef3085u, 16);
        TPFASM_STEP_H(b, c, d, a, m[6], 0x04881d05u, 23);
        TPFASM_STEP_H(a, b, c, d, m[9], 0xd9d4d039u, 4);
        TPFASM_STEP_H(d, a, b, c, m[12], 0xe6db99e5u, 11);
        TPFASM_STEP_H(c, d, a, b, m[15], 0x1fa27cf8u, 16);
        TPFASM_STEP_H(b, c, d, a, m[2], 0xc4ac5665u, 23);

        // Here the index goes up by 7 modulo 16, starting at 0: 0, 7, 14, 5.
        TPFASM_STEP_I(a, b, c, d, m[0], 0xf4292244u, 6);
        TPFASM_STEP_I(d, a, b, c, m[7], 0x432aff97u, 10);
        TPFASM_STEP_I(c, d, a, b, m[14], 0xab9423a7u, 15);
        TPFASM_STEP_I(b, c, d, a, m[5], 0xfc93a039u, 21);
        TPFASM_STEP_I(a, b, c, d, m[12], 0x655b59c3u, 6);
        TPFASM_STEP_I(d, a, b, c, m[3], 0x8f0ccc92u, 10);
        TPFASM_STEP_I(c, d, a, b, m[10], 0xffeff47du, 15);
        TPFASM_STEP_I(b, c, d, a, m[1], 0x85845dd1u, 21);
        TPFASM_STEP_I(a, b, c, d, m[8], 0x6fa87e4fu, 6);
        TPFASM_STEP_I(d, a, b, c, m[15], 0xfe2ce6e0u, 10);
        TPFASM_STEP_I(c, d, a, b, m[6], 0xa3014314u, 15);
        TPFASM_STEP_I(b, c, d, a, m[13], 0x4e0811a1u, 21);
        TPFASM_STEP_I(a, b, c, d, m[4], 0xf7537e82u, 6);
        TPFASM_STEP_I(d, a, b, c, m[11], 0xbd3af235u, 10);
        TPFASM_STEP_I(c, d, a, b, m[2], 0x2ad7d2bbu, 15);
        TPFASM_STEP_I(b, c, d, a, m[9], 0xeb86d391u, 21);

        // Adding the earlier state makes each block's result depend on all blocks before it; the
        // sums wrap modulo 2^32 as MD5 requires.
        sa += a;
        sb += b;
        sc += c;
        sd += d;
    }
    state[0] = sa;
    state[1] = sb;
    state[2] = sc;
    state[3] = sd;
}

#undef TPFASM_STEP
#undef TPFASM_STEP_F
#undef TPFASM_STEP_G
#undef TPFASM_STEP_H
#undef TPFASM_STEP_I

}  // namespace

std::array<std::uint32_t, 4> computeContainerChecksum(const std::uint8_t* data, std::uint32_t length) {
    // MD5's standard starting state.
    Word state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    const std::uint32_t whole = length / 64;
    const std::uint32_t rest = length % 64;
    compressBlocks(state, data, whole);

    // Unlike MD5, the bit count goes into the first word of the last block
    // and a second count into its last word; the remaining data sits after
    // the first word when it fits in the same block. The 0x80 byte follows
    // the data byte for byte, so no data byte is overwritten for lengths
    // that are not a multiple of 4.
    const Word bitCount = length * 8u;
    // Both counts wrap modulo 2^32. A length of 100 gives 800 and 201; a length of 0x20000000
    // gives a bit count of 0.
    const Word secondCount = length * 2u + 1u;
    const std::uint8_t* tail = data + std::size_t(whole) * 64;
    // Cleared so that the bytes between the 0x80 and the last word are zero.
    std::uint8_t block[64] = {};
    // One block holds 4 bytes of count, the rest, the 0x80 byte and 4 bytes of second count, so
    // the rest may be 55 at most: its 0x80 then lands at byte 59, just before the last word. For a
    // length of 100 the rest is 36, which fills bytes 4 to 39, with the 0x80 at 40.
    if (rest < 56) {
        format::writeLe32(block, bitCount);
        if (rest != 0) std::memcpy(block + 4, tail, rest);
        block[4 + rest] = 0x80;
        format::writeLe32(block + 60, secondCount);
        compressBlocks(state, block, 1);
    } else {
        // With 56 to 63 bytes left, the data starts at byte 0 and the 0x80 still fits behind it;
        // the counts go into a second block.
        std::memcpy(block, tail, rest);
        block[rest] = 0x80;
        compressBlocks(state, block, 1);
        // The data just summed must not remain between the two counts of the final block.
        std::memset(block, 0, sizeof block);
        format::writeLe32(block, bitCount);
        format::writeLe32(block + 60, secondCount);
        compressBlocks(state, block, 1);
    }
    return {state[0], state[1], state[2], state[3]};
}

bool containerChecksumHolds(const std::uint8_t* data, std::size_t size) {
    // The lower bound is tested first because the unsigned subtraction would wrap for a smaller
    // size.
    if (size < checksumCoveredFrom || size - checksumCoveredFrom > 0xFFFFFFFFu) return false;
    const auto sum = computeContainerChecksum(data + checksumCoveredFrom, std::uint32_t(size - checksumCoveredFrom));
    for (int i = 0; i < 4; ++i)
        if (format::readLe32(data + format::containerChecksumOffset + 4 * i) != sum[i]) return false;
    return true;
}

// Bytes from 20 on must be final before this call, as a later change to them makes the stored sum
// stale. The field lies outside the covered range, so storing it does not alter the sum.
bool storeContainerChecksum(ByteBuffer& container) {
    if (container.size() < checksumCoveredFrom) return false;
    const std::size_t covered = container.size() - checksumCoveredFrom;
    if (covered > 0xFFFFFFFFu) return false;
    auto sum = computeContainerChecksum(container.data() + checksumCoveredFrom, std::uint32_t(covered));
    for (int i = 0; i < 4; ++i) format::writeLe32(container.data() + format::containerChecksumOffset + 4 * i, sum[i]);
    return true;
}

}  // namespace tpfasm

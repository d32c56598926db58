// Hand-made shader model 5.1 instructions with the line the listing
// shows for each: declarations of register ranges in spaces, and operands
// that name a range by its ID with a register index, fixed or dynamic.
// The corpus holds only bounded ranges in space 0 with fixed indices.
#pragma once

#include <cstdint>
#include <vector>

namespace tpfasm::testing {

// `words` is one whole instruction without a program's version and length, and `line` is its text
// without a line break.
struct RangedCase {
    const char* what;
    std::vector<std::uint32_t> words;  // the instruction's tokens
    const char* line;
};

// The length counts this token as well. The first case, `opToken51(89, 7, 1)`, gives 0x07000859:
// 89 is 0x59, the control bit lands at 0x800 and the 7 in the top byte.
constexpr std::uint32_t opToken51(std::uint32_t opcode, std::uint32_t length, std::uint32_t controls = 0) {
    return opcode | (controls << 11) | (length << 24);
}

// As the last register of a range it prints as "*", so first 4 with this value reads "[4:*]".
inline constexpr std::uint32_t unboundedRange = 0xFFFFFFFFu;

// Declaration operands: [ID][first][last] of a sampler, a resource, a
// constant buffer and a UAV.
inline constexpr std::uint32_t samplerRange = 0x00306E46;
// The four operands differ only in the type from bit 12: 6, 7, 8 and 0x1E. The 3 at bit 20
// announces the three index words that follow.
inline constexpr std::uint32_t resourceRange = 0x00307E46;
inline constexpr std::uint32_t bufferRange = 0x00308E46;
inline constexpr std::uint32_t uavRange = 0x0031EE46;

// In the range declarations the space is the last word: after the operand, 1, 2, 5, 16, 3 reads as
// CB1[2:5][16] in space 3. For the nonuniform sample, 0x86207E46 has bit 31 set, so 0x00020001
// comes before the indices; then 0 is the range ID, 4 the offset, and 0x0010000A with 1 the
// register r1.x. Token counts must agree with the length given to `opToken51`.
inline const RangedCase rangedCases[] = {
    {"a constant buffer range in a space, dynamically indexed",
     {opToken51(89, 7, 1), bufferRange, 1, 2, 5, 16, 3},
     "dcl_constantbuffer CB1[2:5][16], dynamicIndexed, space=3"},
    {"an unbounded texture range", {opToken51(88, 7, 3), resourceRange, 0, 4, unboundedRange, 0x5555, 1},
     "dcl_resource_texture2d (float,float,float,float) T0[4:*], space=1"},
    {"a comparison sampler range", {opToken51(90, 6, 1), samplerRange, 1, 1, 3, 0},
     "dcl_sampler S1[1:3], mode_comparison, space=0"},
    {"a structured buffer range", {opToken51(162, 7), resourceRange, 2, 2, 2, 16, 0},
     "dcl_resource_structured T2[2:2], 16, space=0"},
    {"a raw buffer range", {opToken51(161, 6), resourceRange, 3, 0, unboundedRange, 7},
     "dcl_resource_raw T3[0:*], space=7"},
    {"a structured UAV range with a counter", {opToken51(158, 7, 1u << 12), uavRange, 0, 0, 0, 4, 2},
     "dcl_uav_structured_opc U0[0:0], 4, space=2"},
    {"a typed UAV range", {opToken51(156, 7, 3), uavRange, 1, 1, 1, 0x4444, 0},
     "dcl_uav_typed_texture2d (uint,uint,uint,uint) U1[1:1], space=0"},
    {"a globally coherent typed UAV range", {opToken51(156, 7, 1 | (1u << 5)), uavRange, 1, 1, 1, 0x4444, 0},
     "dcl_uav_typed_buffer_glc (uint,uint,uint,uint) U1[1:1], space=0"},
    {"a globally coherent raw UAV range", {opToken51(157, 6, 1u << 5), uavRange, 2, 0, unboundedRange, 0},
     "dcl_uav_raw_glc U2[0:*], space=0"},
    {"a raw UAV range", {opToken51(157, 6), uavRange, 0, 0, 0, 0}, "dcl_uav_raw U0[0:0], space=0"},
    {"all resources bound", {opToken51(106, 1, 1 | (1u << 8))}, "dcl_globalFlags refactoringAllowed | allResourcesBound"},
    {"a fixed register of a range, and a sampler",
     {opToken51(69, 11), 0x001000F2, 0, 0x00101046, 0, 0x00207E46, 0, 4, 0x00206000, 1, 1},
     "sample r0.xyzw, v0.xyxx, T0[4].xyzw, S1[1]"},
    {"a dynamic register of a range",
     {opToken51(69, 13), 0x001000F2, 0, 0x00101046, 0, 0x06207E46, 0, 4, 0x0010000A, 1, 0x00206000, 1, 1},
     "sample r0.xyzw, v0.xyxx, T0[r1.x + 4].xyzw, S1[1]"},
    {"a register that differs between threads",
     {opToken51(69, 14), 0x001000F2, 0, 0x00101046, 0, 0x86207E46, 0x00020001, 0, 4, 0x0010000A, 1, 0x00206000,
      1, 1},
     "sample r0.xyzw, v0.xyxx, T0[r1.x + 4].xyzw {nonuniform}, S1[1]"},
    {"a constant buffer element at a dynamic offset",
     {opToken51(54, 9), 0x00100012, 0, 0x3030800A, 2, 2, 3, 0x0010001A, 0},
     "mov r0.x, CB2[2][r0.y + 3].x"},
    {"a UAV store", {opToken51(164, 8), 0x0021E0F2, 0, 0, 0x00101046, 0, 0x00100E46, 1},
     "store_uav_typed U0[0].xyzw, v0.xyxx, r1.xyzw"},
};

}  // namespace tpfasm::testing

// Shader model 5.1 programs: declarations of register ranges in spaces,
// and operands that name a range by its ID with a register index, fixed
// or dynamic. The corpus holds only bounded ranges in space 0 with fixed
// indices; the other forms are made by hand here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disassembler/print_program.h"

namespace tpfasm::disasm {
namespace {

using Words = std::vector<std::uint32_t>;

constexpr std::uint32_t ps51 = 0x00000051;
constexpr std::uint32_t unbounded = 0xFFFFFFFFu;

constexpr std::uint32_t opToken(std::uint32_t opcode, std::uint32_t length, std::uint32_t controls = 0) {
    return opcode | (controls << 11) | (length << 24);
}

std::string line51(const Words& body) {
    Words p{ps51, std::uint32_t(body.size() + 2)};
    p.insert(p.end(), body.begin(), body.end());
    std::string text;
    EXPECT_EQ(appendProgram(p.data(), p.size(), text), ProgramStatus::ok);
    const std::string head = "ps_5_1\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    return text.size() > head.size() ? text.substr(head.size(), text.size() - head.size() - 1) : "";
}

// Declaration operands: [ID][first][last] of a sampler, a resource, a
// constant buffer and a UAV.
constexpr std::uint32_t samplerRange = 0x00306E46;
constexpr std::uint32_t resourceRange = 0x00307E46;
constexpr std::uint32_t bufferRange = 0x00308E46;
constexpr std::uint32_t uavRange = 0x0031EE46;

struct Case {
    const char* what;
    Words body;
    const char* line;
};

TEST(RangedProgramText, DeclarationsAndOperandsPrintTheirForms) {
    const Case cases[] = {
        {"a constant buffer range in a space, dynamically indexed",
         {opToken(89, 7, 1), bufferRange, 1, 2, 5, 16, 3},
         "dcl_constantbuffer CB1[2:5][16], dynamicIndexed, space=3"},
        {"an unbounded texture range", {opToken(88, 7, 3), resourceRange, 0, 4, unbounded, 0x5555, 1},
         "dcl_resource_texture2d (float,float,float,float) T0[4:*], space=1"},
        {"a comparison sampler range", {opToken(90, 6, 1), samplerRange, 1, 1, 3, 0},
         "dcl_sampler S1[1:3], mode_comparison, space=0"},
        {"a structured buffer range", {opToken(162, 7), resourceRange, 2, 2, 2, 16, 0},
         "dcl_resource_structured T2[2:2], 16, space=0"},
        {"a raw buffer range", {opToken(161, 6), resourceRange, 3, 0, unbounded, 7},
         "dcl_resource_raw T3[0:*], space=7"},
        {"a structured UAV range with a counter", {opToken(158, 7, 1u << 12), uavRange, 0, 0, 0, 4, 2},
         "dcl_uav_structured_opc U0[0:0], 4, space=2"},
        {"a globally coherent typed UAV range", {opToken(156, 7, 1 | (1u << 5)), uavRange, 1, 1, 1, 0x4444, 0},
         "dcl_uav_typed_buffer_glc (uint,uint,uint,uint) U1[1:1], space=0"},
        {"a raw UAV range", {opToken(157, 6), uavRange, 0, 0, 0, 0}, "dcl_uav_raw U0[0:0], space=0"},
        {"all resources bound", {opToken(106, 1, 1 | (1u << 8))}, "dcl_globalFlags refactoringAllowed | allResourcesBound"},
        {"a fixed register of a range, and a sampler",
         {opToken(69, 11), 0x001000F2, 0, 0x00101046, 0, 0x00207E46, 0, 4, 0x00206000, 1, 1},
         "sample r0.xyzw, v0.xyxx, T0[4].xyzw, S1[1]"},
        {"a dynamic register of a range",
         {opToken(69, 13), 0x001000F2, 0, 0x00101046, 0, 0x06207E46, 0, 4, 0x0010000A, 1, 0x00206000, 1, 1},
         "sample r0.xyzw, v0.xyxx, T0[r1.x + 4].xyzw, S1[1]"},
        {"a register that differs between threads",
         {opToken(69, 14), 0x001000F2, 0, 0x00101046, 0, 0x86207E46, 0x00020001, 0, 4, 0x0010000A, 1, 0x00206000,
          1, 1},
         "sample r0.xyzw, v0.xyxx, T0[r1.x + 4].xyzw {nonuniform}, S1[1]"},
        {"a constant buffer element at a dynamic offset",
         {opToken(54, 9), 0x00100012, 0, 0x3030800A, 2, 2, 3, 0x0010001A, 0},
         "mov r0.x, CB2[2][r0.y + 3].x"},
        {"a UAV store", {opToken(164, 8), 0x0021E0F2, 0, 0, 0x00101046, 0, 0x00100E46, 1},
         "store_uav_typed U0[0].xyzw, v0.xyxx, r1.xyzw"},
    };
    for (const Case& c : cases) EXPECT_EQ(line51(c.body), c.line) << c.what;
}

}  // namespace
}  // namespace tpfasm::disasm

// Hand-made programs for the forms the corpus holds few or none of, the
// block layout, and programs that do not decode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disassembler/print_program.h"
#include "support/case_names.h"

namespace tpfasm::disasm {
namespace {

using Words = std::vector<std::uint32_t>;

// Assembles shader-model-5 programs word by word and compares the whole printed listing or the
// returned status. Instructions are joined from opcode tokens and ready-made operands, then
// wrapped with version and length words and passed to appendProgram. Single-line forms run as
// parameters of one test, while indentation, phase markers and damaged input have tests of their
// own. An instruction's length must be counted by hand to match the operands joined after it.
constexpr std::uint32_t ps50 = 0x00000050;

// A program: version token, length token, then `body`.
Words program(const Words& body) {
    // The length counts these two words as well, so a lone ret gives 3.
    Words p{ps50, std::uint32_t(body.size() + 2)};
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

// The status is checked in here, so a test of a refused program can call this and drop the text.
std::string listing(const Words& body, ProgramStatus expected = ProgramStatus::ok) {
    const Words p = program(body);
    std::string text;
    EXPECT_EQ(appendProgram(p.data(), p.size(), text), expected);
    return text;
}

// The opcode takes the low 11 bits, the controls start at bit 11 and the length at bit 24:
// opToken(54, 5) is 0x05000036, a mov of five words. Nothing is masked, so an oversized field
// would spill into the next. Tokens with bit 31 set, which announces an extended token, are
// written out in hex in the cases below.
constexpr std::uint32_t opToken(std::uint32_t opcode, std::uint32_t length, std::uint32_t controls = 0) {
    return opcode | (controls << 11) | (length << 24);
}

// Operands used below.
const Words r0xyzwDest{0x001000F2, 0};
// The write mask sits in bits 4 to 7: 1 is x alone, where the F above is xyzw. The second word of
// a register operand is its index.
const Words r0xDest{0x00100012, 0};
const Words r0xSelect{0x0010000A, 0};
// Bits 4 to 11 hold the swizzle, two bits per component with x lowest: E4 is 3, 2, 1, 0 from the
// top down, which reads xyzw.
const Words r1xyzw{0x00100E46, 1};
const Words t0xyzw{0x00107E46, 0};
// A one-component literal carries its value, not an index, in the second word.
const Words literalZero{0x00004001, 0};

Words join(std::initializer_list<Words> parts) {
    Words all;
    for (const Words& w : parts) all.insert(all.end(), w.begin(), w.end());
    return all;
}

// A body is indented by two blanks, and else steps back for its own line only. Case and default
// stand one level inside the switch and their bodies stay at that level, so the break after a case
// does not move. The mov and if_nz lines have operands and therefore no trailing blank.
TEST(ProgramText, BlocksIndentAndOperandlessLinesEndInABlank) {
    const Words body = join({{opToken(31, 3, 1u << 7)}, r0xSelect,       // if_nz r0.x
                             {opToken(54, 5)}, r0xyzwDest, r1xyzw,       // mov
                             {opToken(18, 1), opToken(48, 1), opToken(2, 1), opToken(22, 1), opToken(21, 1)},
                             {opToken(76, 3)}, r0xSelect,                 // switch
                             {opToken(6, 3)}, literalZero,                // case l(0)
                             {opToken(2, 1), opToken(10, 1), opToken(2, 1), opToken(23, 1)},
                             {opToken(62, 1)}});
    EXPECT_EQ(listing(body),
              "ps_5_0\n"
              "if_nz r0.x\n"
              "  mov r0.xyzw, r1.xyzw\n"
              "else \n"
              "  loop \n"
              "    break \n"
              "  endloop \n"
              "endif \n"
              "switch r0.x\n"
              "  case l(0)\n"
              "  break \n"
              "  default \n"
              "  break \n"
              "endswitch \n"
              "ret \n");
}

struct LineCase {
    const char* what;
    Words body;
    const char* line;  // the text after the shader-model line
};

class ProgramLine : public ::testing::TestWithParam<LineCase> {};

// Comparing the full listing, not just one line, also catches stray text before or after the
// instruction.
TEST_P(ProgramLine, PrintsItsForm) {
    EXPECT_EQ(listing(GetParam().body), std::string("ps_5_0\n") + GetParam().line + "\n") << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ProgramLine,
    ::testing::Values(
        LineCase{"saturate and a precise mask",
                 join({{opToken(56, 7, (1u << 2) | (1u << 8) | (1u << 10))}, r0xDest, r0xSelect, {0x00004001, 0x3f800000}}),
                 "mul_sat [precise(xz)] r0.x, r0.x, l(1.000000)"},
        LineCase{"every sync flag", {opToken(190, 1, 0xF)}, "sync_sat_uglobal_g_t"},
        LineCase{"sync of the group's UAV memory", {opToken(190, 1, 0x5)}, "sync_sat_ugroup_t"},
        LineCase{"sync of the device's UAV memory", {opToken(190, 1, 0xB)}, "sync_uglobal_g_t"},
        LineCase{"resinfo with the reciprocal return type",
                 join({{opToken(61, 7, 1)}, r0xyzwDest, literalZero, t0xyzw}),
                 "resinfo_rcpfloat r0.xyzw, l(0), t0.xyzw"},
        LineCase{"sampleinfo with the integer return type",
                 join({{opToken(111, 5, 1)}, r0xDest, {0x0010700A, 0}}), "sampleinfo_uint r0.x, t0.x"},
        LineCase{"double literals",
                 join({{opToken(199, 8)}, {0x00100032, 0}, {0x00005002, 0, 0x3FF00000, 0, 0x40000000}}),
                 "dmov r0.xy, d(1.000000l, 2.000000l)"},
        LineCase{"a comment block the listing cannot show", {0x00000035, 3, 0x12345678}, "undecipherable custom data"},
        LineCase{"a shader message",
                 {0x00002035, 11, 0x00200102, 1, 5, 1, 2, 0x0010000A, 0, 0x6f203025, 0x0000006b},
                 "printf \"%0 ok\", r0.x"},
        LineCase{"a shader message of an unknown kind", {0x00002035, 7, 0x00200999, 1, 0, 0, 0},
                 "undecipherable custom data"},
        LineCase{"a one-row immediate constant buffer",
                 {0x00001835, 6, 0x3f800000, 2, 0, 0xffffffff},
                 "dcl_immediateConstantBuffer { { 1.000000, 2, 0, -1} }"},
        LineCase{"a structured UAV, globally coherent, with a counter",
                 {opToken(158, 4, (1u << 5) | (1u << 12)), 0x0011E000, 0, 16},
                 "dcl_uav_structured_glc_opc u0, 16"},
        LineCase{"interpolation with sample frequency",
                 {opToken(98, 3, 7), 0x00101032, 1}, "dcl_input_ps linear noperspective sample v1.xy"},
        LineCase{"minimum precision on destination and source",
                 join({{opToken(54, 6)}, {0x80100012, 0x00004001, 0}, {0x0010000A, 1}}),
                 "mov r0.x {min16f}, r1.x {def32 as min16f}"},
        LineCase{"texel offsets with a typed resource",
                 join({{0x8C000045u, 0x80000000u | (0xFu << 9) | (1u << 13) | 1u, 0x800000C2, 0x00155543},
                       r0xyzwDest, r1xyzw, t0xyzw, {0x00106000, 0}}),
                 "sample_aoffimmi_indexable(-1,1,0)(texture2d)(float,float,float,float) r0.xyzw, r1.xyzw, t0.xyzw, s0"},
        LineCase{"a precise mask before the resource annotations",
                 join({{0x89000000u | 163 | (1u << 19), 0x800000C2, 0x00111103}, r0xDest, {0x00101546, 0},
                       {0x0011EE46, 0}}),
                 "ld_uav_typed_indexable [precise(x)](texture2d)(uint,uint,uint,uint) r0.x, v0.xyyy, u0.xyzw"},
        LineCase{"a precise mask before texel offsets",
                 join({{0x8A000045u | (0xFu << 19), (1u << 9) | 1u}, r0xyzwDest, r1xyzw, t0xyzw,
                       {0x00106000, 0}}),
                 "sample_aoffimmi [precise](1,0,0) r0.xyzw, r1.xyzw, t0.xyzw, s0"},
        LineCase{"a conversion shows only its destination's precision",
                 join({{opToken(86, 6)}, {0x801000F2, 0x00004001, 0}, r1xyzw}), "utof r0.xyzw {min16f}, r1.xyzw"},
        LineCase{"a conversion shows only its source's precision",
                 join({{opToken(130, 6)}, r0xDest, {0x8010000A, 0x00004001, 1}}), "f32tof16 r0.x, r1.x {min16f}"},
        LineCase{"sampling converts none of its sources",
                 join({{opToken(69, 10)}, {0x801000F2, 0x00004001, 0}, r1xyzw, t0xyzw, {0x00106000, 0}}),
                 "sample r0.xyzw {min16f}, r1.xyzw, t0.xyzw, s0"},
        LineCase{"a typed store converts none of its sources",
                 join({{opToken(164, 8)}, {0x0011E0F2, 1}, {0x00100546, 1}, {0x80100E46, 0x00004001, 0}}),
                 "store_uav_typed u1.xyzw, r1.xyyy, r0.xyzw {min16f}"},
        LineCase{"arithmetic converts its sources to the destination's precision",
                 join({{opToken(0, 9)}, {0x801000F2, 0x00004001, 0}, r1xyzw, {0x80100E46, 0x00004001, 0}}),
                 "add r0.xyzw {min16f}, r1.xyzw {def32 as min16f}, r0.xyzw {min16f}"},
        LineCase{"relative and two-dimensional indices",
                 join({{opToken(54, 7)}, r0xyzwDest, {0x04208E46, 2, 0x0010000A, 3}}),
                 "mov r0.xyzw, cb2[r3.x + 0].xyzw"}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.what); }));

// The block's second word is its full length, so 10 leaves eight values, or two rows. The 32
// blanks are two of indentation plus the 30 characters of "dcl_immediateConstantBuffer { ", which
// puts the second row's brace under the first's.
TEST(ProgramText, ImmediateConstantBufferRowsLineUpUnderTheFirstRow) {
    const Words body = join({{opToken(31, 3, 1u << 7)}, r0xSelect,
                             {0x00001835, 10, 1, 2, 3, 4, 5, 6, 7, 8},
                             {opToken(21, 1)}});
    EXPECT_EQ(listing(body),
              "ps_5_0\n"
              "if_nz r0.x\n"
              "  dcl_immediateConstantBuffer { { 1, 2, 3, 4},\n" +
                  std::string(32, ' ') + "{ 5, 6, 7, 8} }\n"
              "endif \n");
}

// The loop is left open on purpose: the phase marker after it would be indented by two if it kept
// the current depth, so this shows that the depth does not carry over.
TEST(ProgramText, PhaseMarkersAndLabelsStartAtColumnZero) {
    const Words body = join({{opToken(113, 1), opToken(115, 1), opToken(48, 1), opToken(115, 1)}});
    EXPECT_EQ(listing(body), "ps_5_0\nhs_decls \nhs_fork_phase \nloop \nhs_fork_phase \n");
}

TEST(ProgramText, ProgramsThatDoNotDecodeAreRefused) {
    // A zero length would never move the reader on to the next instruction.
    listing({opToken(54, 0)}, ProgramStatus::malformed);                          // length 0
    // The source operand is present in the program but lies outside the three words that the
    // instruction claims.
    listing(join({{opToken(54, 3)}, r0xyzwDest, r1xyzw}), ProgramStatus::malformed);  // operands overrun
    listing({opToken(54, 5), 0x001000F2}, ProgramStatus::malformed);              // runs past the end
    // A custom data block counts its own two header words, so 1 is too small.
    listing({0x00001835, 1}, ProgramStatus::malformed);                           // block shorter than its header
    // Added to a 32-bit word position, this length wraps round: 2 + 0xFFFFFFFF is 1, which would
    // look like it fits.
    listing({0x00001835, 0xFFFFFFFF, 0}, ProgramStatus::malformed);               // block past the end
    listing({opToken(300, 1)}, ProgramStatus::malformed);                         // no such opcode
    std::string text;
    // A missing header has its own status, apart from a malformed body.
    EXPECT_EQ(appendProgram(nullptr, 0, text), ProgramStatus::tooShort);
}

// The program mixes a block, a constant buffer and an instruction with extended tokens, so that
// cuts fall inside each kind of data.
TEST(ProgramText, EveryTruncationOfAProgramIsReadSafely) {
    // The length token is kept at the full size, so each cut program
    // claims more than it holds.
    const Words full = program(join({{opToken(31, 3, 1u << 7)}, r0xSelect, {0x00001835, 6, 1, 2, 3, 4},
                                     {0x8C000045u, 0x80000201u, 0x800000C2, 0x00155543}, r0xyzwDest, r1xyzw,
                                     t0xyzw, {0x00106000, 0}, {opToken(21, 1), opToken(62, 1)}}));
    for (std::size_t n = 0; n <= full.size(); ++n) {
        // Each cut is copied into a vector of its own, so a read past n leaves the vector's
        // elements instead of quietly finding the rest of the full program.
        Words cut(full.begin(), full.begin() + std::ptrdiff_t(n));
        std::string text;
        const ProgramStatus status = appendProgram(cut.data(), cut.size(), text);
        if (n == full.size()) {
            EXPECT_EQ(status, ProgramStatus::ok);
        } else if (n >= 3) {
            // Below three words no status is asserted; those rounds only run the reader on a bare
            // or partial header.
            EXPECT_EQ(status, ProgramStatus::malformed) << n;
        }
    }
}

}  // namespace
}  // namespace tpfasm::disasm

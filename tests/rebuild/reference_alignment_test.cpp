// The alignment of an edited text with its reference, on the demo's pixel
// shader and its listing: every untouched line stands for its instruction,
// an edited line takes the place of the instruction it replaced, an
// inserted one of none; spacing, indentation and comments do not count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/split_lines.h"
#include "disassembler/disassemble.h"
#include "rebuild/program_diff.h"
#include "rebuild/reference_alignment.h"
#include "support/demo_shaders.h"

namespace tpfasm {
namespace {

using testing::demoPixelShader;
using testing::readDemoShader;

std::string listing(const ByteBuffer& container) {
    std::string text;
    EXPECT_EQ(disassembleShader(container.data(), container.size(), 0, text), disassembleOk);
    return text;
}

// The listing with the line that holds `find` replaced by `with` (removed
// when `with` is null; `with` may hold several lines).
std::string edited(const std::string& text, const std::string& find, const char* with) {
    std::string out;
    for (const std::string& line : splitLines(text)) {
        if (line.find(find) == std::string::npos) out += line + "\n";
        else if (with) out += std::string(with) + "\n";
    }
    return out;
}

// Each unit's kind and instruction as one letter and a number: "P3" a
// line printed as instruction 3 is, "W3" the same words, "A3" assembled in
// 3's place, "A-" assembled in no place, "M" the model line.
std::string shape(const ReferenceAlignment& a) {
    std::string out;
    for (const AlignedUnit& u : a.units) {
        if (!out.empty()) out += ' ';
        switch (u.kind) {
            case UnitKind::modelLine: out += "M"; continue;
            case UnitKind::blank: out += "B"; continue;
            case UnitKind::printed: out += "P"; break;
            case UnitKind::sameWords: out += "W"; break;
            case UnitKind::assembled: out += "A"; break;
        }
        out += u.instruction == AlignedUnit::none ? "-" : std::to_string(u.instruction);
    }
    return out;
}

ReferenceAlignment align(const std::string& text, const ByteBuffer& container) {
    return alignWithReference(ByteBuffer(text.begin(), text.end()), shaderProgramWords(container));
}

// The demo pixel shader's program: 7 declarations, then sample (7), mul
// (8), dp3 with a literal (9), add, mad, mov and ret (13).
TEST(ReferenceAlignment, EditsOfTheDemoListing) {
    const ByteBuffer container = readDemoShader(demoPixelShader);
    const std::string text = listing(container);
    const std::string mul = "mul r0.xyzw, r0.xyzw, v2.xyzw";
    struct Case {
        const char* name;
        std::string text;
        const char* shape;
    };
    const Case cases[] = {
        {"unedited", text, "M P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13"},
        {"changed", edited(text, mul, "mul r0.xyzw, r0.xyzw, v2.wzyx"),
         "M P0 P1 P2 P3 P4 P5 P6 P7 A8 P9 P10 P11 P12 P13"},
        {"inserted", edited(text, mul, "mul r0.xyzw, r0.xyzw, v2.xyzw\nnop"),
         "M P0 P1 P2 P3 P4 P5 P6 P7 P8 A- P9 P10 P11 P12 P13"},
        {"deleted", edited(text, mul, nullptr), "M P0 P1 P2 P3 P4 P5 P6 P7 P9 P10 P11 P12 P13"},
        {"respaced", edited(text, mul, "\t   mul  r0.xyzw,   r0.xyzw, v2.xyzw    // a comment"),
         "M P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13"},
        // Exact digits instead of the listing's six: the same words.
        {"exact digits", edited(text, "dp3 ", "dp3 r1.x, r0.xyzx, l(0.299, 0.587, 0.114, 0)"),
         "M P0 P1 P2 P3 P4 P5 P6 P7 P8 W9 P10 P11 P12 P13"},
        // An indented comment leaves blanks, which stand for nothing.
        {"indented comment", edited(text, mul, "mul r0.xyzw, r0.xyzw, v2.xyzw\n   // why"),
         "M P0 P1 P2 P3 P4 P5 P6 P7 P8 B P9 P10 P11 P12 P13"},
        // Two lines changed and one inserted between them: in order.
        {"stretch", edited(edited(text, mul, "mul r0.xyzw, r0.xyzw, v2.xxxx\nnop"), "add ", "add r1.yzw, r1.xxxx, r0.xxyz"),
         "M P0 P1 P2 P3 P4 P5 P6 P7 A8 A- P9 A10 P11 P12 P13"},
    };
    for (const Case& c : cases) {
        const ReferenceAlignment a = align(c.text, container);
        EXPECT_EQ(shape(a), c.shape) << c.name;
    }
}

// A text of another shader model reads its lines another way: nothing of
// the reference is kept.
TEST(ReferenceAlignment, AnotherModelKeepsNothing) {
    const ByteBuffer container = readDemoShader(demoPixelShader);
    const ReferenceAlignment a = align(edited(listing(container), "ps_4_0", "ps_5_0"), container);
    EXPECT_EQ(a.keptCount, 0u);
    EXPECT_EQ(a.assembledCount, 14u);
}

// An alike spelling (the check's rule of literals printed short) makes a
// text of the same shape stand for its instruction; without it, it takes
// the instruction's place.
TEST(ReferenceAlignment, SpellingsAlikeStandForTheirInstruction) {
    const ByteBuffer container = readDemoShader(demoPixelShader);
    const std::string text = edited(listing(container), "dp3 ", "dp3 r1.x, r0.xyzx, l(0.2990001, 0.587000, 0.114000, 0.000000)");
    const ByteBuffer bytes(text.begin(), text.end());
    const ReferenceAlignment strict = alignWithReference(bytes, shaderProgramWords(container));
    EXPECT_EQ(strict.units[10].kind, UnitKind::assembled);
    EXPECT_EQ(strict.units[10].instruction, 9u);
    std::string askedFor;
    const ReferenceAlignment alike = alignWithReference(
        bytes, shaderProgramWords(container),
        [&](std::string_view line, std::span<const std::uint32_t>, std::span<const std::uint32_t>) {
            askedFor = line;
            return true;
        });
    EXPECT_EQ(alike.units[10].kind, UnitKind::sameWords);
    EXPECT_EQ(askedFor, "dp3 r1.x, r0.xyzx, l(0.2990001, 0.587000, 0.114000, 0.000000)");
    EXPECT_EQ(alike.keptCount, 14u);
}

// Every instruction once, in order; a custom-data block by the length in
// its second word; one that runs past the length word is cut there.
TEST(ReferenceAlignment, ProgramInstructions) {
    const TokenList program{0x50, 9, 0x0100003E, 0x00001835, 4, 1, 2, 0x0100003A, 0x0300003A, 0xFFFF};
    const std::vector<ReferenceInstruction> at = programInstructions(program);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[0].offset, 2u);
    EXPECT_EQ(at[1].offset, 3u);
    EXPECT_EQ(at[1].length, 4u);
    EXPECT_EQ(at[2].offset, 7u);
    EXPECT_EQ(at[3].offset, 8u);
    EXPECT_EQ(at[3].length, 1u);  // three words claimed, one left before the length word's end
}

TEST(ReferenceAlignment, KeysTreatRunsOfBlanksAsOne) {
    EXPECT_EQ(alignmentKey("  mov  r0.x,\n   r1.x  "), "mov r0.x, r1.x");
    EXPECT_EQ(alignmentKey("   "), "");
}

}  // namespace
}  // namespace tpfasm

// The token fields: every field of every token kind read back what was set
// into it, leaves every other bit alone, and shares no bit with another
// field of its token; tokens built from the fields are the format's own
// words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "format/declaration_values.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/token_fields.h"

namespace tpfasm {
namespace {

using namespace format;

// Labels a field in failure messages by its lowest bit and its width, not by a first and last bit:
// "24+7" means bits 24 to 30.
std::string describe(const TokenLayout& layout, const NamedField& named) {
    return std::string(layout.token) + " " + std::string(named.name) + " (bits " +
           std::to_string(named.field.first) + "+" + std::to_string(named.field.count) + ")";
}

// Each field is tried with five values over three surrounding words, so a fault in one layout
// entry shows whichever bits lie next to it.
TEST(TokenFields, EverySetValueReadsBackAndTouchesNothingElse) {
    for (const TokenLayout& layout : tokenLayouts) {
        for (const NamedField& named : layout.fields) {
            const TokenField f = named.field;
            // The expectations below print only numbers; this trace adds the token and field they
            // belong to.
            SCOPED_TRACE(describe(layout, named));
            // These two are assertions, not expectations, because the shifts below rely on a width
            // of 1 to 32 that ends within the word.
            ASSERT_GE(f.count, 1u);
            ASSERT_LE(f.first + f.count, 32u);
            // Shifting a 32-bit value by 32 is undefined, so a full-width field takes its
            // constant. A width of 7 gives 128 - 1 = 127.
            const std::uint32_t widest = f.count >= 32 ? 0xFFFFFFFFu : (1u << f.count) - 1u;
            // All five values fit the field, as the read-back check needs. The last two are bit
            // patterns: for a width of 4 they are 5 (0101) and 10 (1010); for an odd width such as
            // 3 both come to 2 (010).
            for (const std::uint32_t value : {0u, 1u, widest, widest / 3, widest & 0xAAAAAAAAu}) {
                // The all-ones word catches a set that only ORs the value in: setting 0 there must
                // clear the field's old bits.
                for (const std::uint32_t around : {0u, 0xFFFFFFFFu, 0x5A5A5A5Au}) {
                    const std::uint32_t token = f.set(around, value);
                    EXPECT_EQ(f.get(token), value);
                    EXPECT_EQ(token & ~f.mask(), around & ~f.mask());
                    EXPECT_EQ(f.in(token), value != 0);
                }
                EXPECT_EQ(f.make(value), f.set(0, value));
            }
            // A value wider than the field keeps the field's bits only.
            if (f.count < 32) {
                // widest + 1 has a single bit, just above the field: 128 for a width of 7. At 32
                // bits the sum would wrap to 0, and no wider value exists to try.
                EXPECT_EQ(f.get(f.make(widest + 1)), 0u);
            }
            // Here the low bit must survive while the excess is dropped: 129 in a 7-bit field
            // reads 1. At full width the sum itself wraps to 1.
            EXPECT_EQ(f.get(f.make(widest + 2)), 1u);
        }
    }
}

TEST(TokenFields, NoTwoFieldsOfATokenShareABit) {
    for (const TokenLayout& layout : tokenLayouts) {
        // Starts afresh for each layout, since different tokens may use the same bits.
        std::uint32_t taken = 0;
        for (const NamedField& named : layout.fields) {
            EXPECT_EQ(taken & named.field.mask(), 0u) << describe(layout, named) << " overlaps another field";
            // Added only after the check, so a field is compared with those before it and not with
            // itself.
            taken |= named.field.mask();
        }
    }
}

// The selection of a four-component operand, read three ways, lies in one
// place; so does a custom-data block's class in the controls.
TEST(TokenFields, AlternativeReadingsLieInTheirField) {
    const std::uint32_t selection = OperandToken::selection.mask();
    for (const TokenField f : {OperandToken::mask, OperandToken::swizzle, OperandToken::select1}) {
        // Any bit left after removing the selection's bits lies outside it. The casts make the
        // position and width print as numbers.
        EXPECT_EQ(f.mask() & ~selection, 0u) << int(f.first) << "+" << int(f.count);
    }
    // Every field of an opcode token between the opcode and the length is
    // one of the controls.
    for (const TokenLayout& layout : tokenLayouts) {
        // A layout counts as an opcode token only if "opcode" is its first field, so that entry
        // has to stay at the front.
        if (layout.fields.front().name != "opcode") continue;
        for (const NamedField& named : layout.fields) {
            // These three lie outside the controls: in 0x8C000045 the extended flag is bit 31, the
            // length 12 starts at bit 24 and the opcode 0x45 is at the low end.
            if (named.name == "opcode" || named.name == "length" || named.name == "extended") continue;
            EXPECT_EQ(named.field.mask() & ~OpcodeToken::controls.mask(), 0u) << describe(layout, named);
        }
    }
}

struct KnownWord {
    const char* what;
    // Put together through the field definitions, while expected is a literal, so a misplaced
    // field cannot shift both sides alike. For mul_sat, 7 << 24, the saturate bit 0x2000 and
    // opcode 0x38 give 0x07002038.
    std::uint32_t built;
    std::uint32_t expected;
};

// Words of real programs, built field by field.
const KnownWord knownWords[] = {
    {"ret", makeOpcodeToken(opRet, 1), 0x0100003E},
    {"sample_aoffimmi_indexable, 12 tokens",
     OpcodeToken::extended.set(makeOpcodeToken(opSample, 12), 1), 0x8C000045},
    {"structured buffer of stride 16",
     ExtendedOpcodeToken::extended.set(ResourceDimensionToken::dimension.set(
                                           ResourceDimensionToken::stride.make(16), dimensionStructuredBuffer),
                                       1) |
         extendedOpcodeResourceDim,
     0x80008302},
    {"texel offsets (1,-2,3)",
     TexelOffsetToken::u.make(1) | TexelOffsetToken::v.make(std::uint32_t(-2)) | TexelOffsetToken::w.make(3) |
         extendedOpcodeSampleControls,
     0x0007C201},
    {"sync_g_t", makeOpcodeToken(opSync, 1, SyncControls::flags.make(syncThreadsInGroup | syncThreadGroupSharedMemory)),
     0x010018BE},
    {"mul_sat, 7 tokens", makeOpcodeToken(opMul, 7, InstructionControls::saturate.make(1)), 0x07002038},
    {"if_nz, 3 tokens", makeOpcodeToken(opIf, 3, InstructionControls::testNonZero.make(1)), 0x0304001F},
    {"resinfo_uint", makeOpcodeToken(opResinfo, 8, InstructionControls::returnType.make(2)), 0x0800103D},
    {"[precise(y,z)]", InstructionControls::precise.make(0x6), 0x00300000},
    {"dcl_resource_texture2dms(8)",
     makeOpcodeToken(opDclResource, 4,
                     ResourceControls::dimension.make(dimensionTexture2DMS) | ResourceControls::sampleCount.make(8)),
     0x04082058},
    {"dcl_uav_structured_opc", makeOpcodeToken(opDclUavStructured, 5, UavControls::hasCounter.make(1)), 0x0580009E},
    {"cb0[4] of a declaration",
     OperandToken::components.make(componentsFour) | OperandToken::selectionMode.make(selectionSwizzle) |
         OperandToken::swizzle.make(identitySwizzle) | OperandToken::type.make(operandConstantBuffer) |
         OperandToken::indexDimension.make(2),
     0x00208E46},
    {"cb0[r0.x + 1].xyzw",
     0x00208E46 | OperandToken::representation(1).make(indexImmediate32PlusRelative), 0x06208E46},
    {"vicp[r0.x + 1][r1.x + 2].x",
     OperandToken::components.make(componentsFour) | OperandToken::selectionMode.make(selectionSelect1) |
         OperandToken::type.make(operandInputControlPoint) | OperandToken::indexDimension.make(2) |
         OperandToken::representation(0).make(indexImmediate32PlusRelative) |
         OperandToken::representation(1).make(indexImmediate32PlusRelative),
     0x06E1900A},
    {"-|r1.y|", OperandToken::extended.set(0x0010001A, 1), 0x8010001A},
    {"negate and absolute",
     ExtendedOperandToken::modifier.make(modifierAbsoluteNegate) | extendedOperandModifier, 0x000000C1},
    {"min16f, nonuniform",
     ExtendedOperandToken::minPrecision.make(1) | ExtendedOperandToken::nonUniform.make(1) |
         extendedOperandModifier,
     0x00024001},
    {"ps_5_0", VersionToken::programType.make(programPixel) | VersionToken::major.make(5), 0x00000050},
    {"cs_5_1", VersionToken::programType.make(programCompute) | VersionToken::major.make(5) | VersionToken::minor.make(1),
     0x00050051},
    {"(float,float,float,float) of an _indexable",
     ReturnTypeToken::all.make(0x5555) | extendedOpcodeResourceReturnType, 0x00155543},
};

TEST(TokenFields, BuiltWordsAreTheFormatsOwn) {
    for (const KnownWord& word : knownWords) {
        EXPECT_EQ(word.built, word.expected) << word.what;
    }
    // The field holds -2 as the four bits 1110, so get returns 14 and the sign has to be restored
    // afterwards.
    EXPECT_EQ(signedTexelOffset(TexelOffsetToken::v.get(0x0007C201)), -2);
    EXPECT_EQ(signedTexelOffset(TexelOffsetToken::offsets[0].get(0x0007C201)), 1);
    // A length past the seven bits of its field wraps, and leaves the
    // extended bit alone.
    EXPECT_EQ(makeOpcodeToken(opMov, 130), 0x02000036u);
}

}  // namespace
}  // namespace tpfasm

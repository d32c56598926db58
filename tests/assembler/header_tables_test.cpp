// The listing's signature tables read back into element values, and the
// faults of a row told at the piece that is wrong.
#include "assembler/header_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "format/reflection_values.h"

namespace tpfasm {
namespace {

using namespace format;

std::string listing(const std::string& model, const std::string& title, const std::string& row) {
    return "//\n// " + title +
           "\n//\n"
           "// Name                 Index   Mask Register SysValue  Format   Used\n"
           "// -------------------- ----- ------ -------- -------- ------- ------\n" +
           row + "\n//\n" + model + "\nret \n";
}

// One row as printed, its leading // included, with the element it must give. The title goes into
// the listing and also selects the table the test looks in.
struct RowCase {
    const char* label;
    const char* model;
    const char* title;
    const char* row;
    SignatureElement expected;
};

// Masks hold x, y, z, w as bits 1, 2, 4, 8. An input keeps its Used letters as they are: xy gives
// 0x3. An output keeps their four-bit complement: Used z is 0x4, so 0xB is stored, with bits set
// even for x and y, which lie outside the mask 0xC. Depth, with N/A and YES, counts as x alone,
// hence 0x1 and 0xE. TARGET and DEPTH in these pixel outputs are expected as signatureUndefined,
// while RTINDEX keeps a value of its own.
const RowCase rowCases[] = {
    {"input_reads_part_of_its_mask", "vs_5_0", "Input signature:",
     "// TEXCOORD                 1   xyz         3     NONE   float   xy  ",
     {0, "TEXCOORD", 1, signatureUndefined, componentFloat32, 3, 0x7, 0x3, 0}},
    // An output's Used is its mask less the components never written.
    {"output_stores_the_components_never_written", "vs_5_0", "Output signature:",
     "// TEXCOORD                 0     zw        1     NONE   float     z ",
     {0, "TEXCOORD", 0, signatureUndefined, componentFloat32, 1, 0xC, 0xB, 0}},
    {"pixel_target_stores_no_system_value", "ps_4_0", "Output signature:",
     "// SV_Target                2   xyzw        2   TARGET   float   xyzw",
     {0, "SV_Target", 2, signatureUndefined, componentFloat32, 2, 0xF, 0x0, 0}},
    {"depth_has_no_register", "ps_4_0", "Output signature:",
     "// SV_DEPTH                 0    N/A   oDepth    DEPTH   float    YES",
     {0, "SV_DEPTH", 0, signatureUndefined, componentFloat32, signatureNoRegister, 0x1, 0xE, 0}},
    {"stream_prefix", "gs_5_0", "Output signature:",
     "// m1:TEXCOORD              0   xyzw        0     NONE   float   xyzw",
     {1, "TEXCOORD", 0, signatureUndefined, componentFloat32, 0, 0xF, 0x0, 0}},
    {"minimum_precision", "ps_5_0", "Input signature:",
     "// COLOR                    0   xyzw        1     NONE  min16u   xyzw",
     {0, "COLOR", 0, signatureUndefined, componentUint32, 1, 0xF, 0xF, minPrecisionUint16}},
    {"long_name_pushes_the_columns", "vs_5_0", "Output signature:",
     "// SV_RENDERTARGETARRAYINDEX     0   x           3  RTINDEX    uint   x   ",
     {0, "SV_RENDERTARGETARRAYINDEX", 0, signatureRenderTargetArrayIndex, componentUint32, 3, 0x1, 0xE, 0}},
    // Written by hand with letters together: the same element.
    {"compact_mask", "vs_5_0", "Input signature:", "// TEXCOORD 0 zw 1 NONE float w",
     {0, "TEXCOORD", 0, signatureUndefined, componentFloat32, 1, 0xC, 0x8, 0}},
};

class SignatureRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(SignatureRows, GiveTheElement) {
    const RowCase& c = GetParam();
    // The header's names are views of the text, which must outlive it.
    const std::string text = listing(c.model, c.title, c.row);
    const ListingHeader header = readListingHeader(text);
    // The message is evaluated only when the check fails, so notes[0] is not touched while the
    // list is empty.
    ASSERT_TRUE(header.notes.empty()) << header.notes[0].message;
    // Wrapping the title in std::string compares characters; two plain char pointers would compare
    // addresses.
    const SignatureTable& table = std::string(c.title) == "Input signature:" ? header.input : header.output;
    // Fatal, because rows[0] below needs the row to exist.
    ASSERT_EQ(table.rows.size(), 1u);
    const SignatureElement& e = table.rows[0].element;
    const SignatureElement& x = c.expected;
    // Compared field by field, so that a failure names the field that differs.
    EXPECT_EQ(e.stream, x.stream);
    EXPECT_EQ(e.name, x.name);
    EXPECT_EQ(e.semanticIndex, x.semanticIndex);
    EXPECT_EQ(e.systemValue, x.systemValue);
    EXPECT_EQ(e.componentType, x.componentType);
    EXPECT_EQ(e.registerIndex, x.registerIndex);
    EXPECT_EQ(e.mask, x.mask);
    EXPECT_EQ(e.readWriteMask, x.readWriteMask);
    EXPECT_EQ(e.minPrecision, x.minPrecision);
    EXPECT_EQ(table.rows[0].line, 6u);
}

// The labels become part of the test names, so gtest needs them unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Header, SignatureRows, ::testing::ValuesIn(rowCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The column counts from 1 over the whole row, its // included: in the first case 32 characters
// stand before xyq, hence 33. It marks the start of the faulty piece, not the wrong letter inside
// it, so the Used xyz is told at 66 though only its z is too much.
struct FaultCase {
    const char* row;
    std::size_t column;
    const char* message;
};

TEST(SignatureRows, FaultsAreToldAtTheirPiece) {
    const FaultCase cases[] = {
        {"// TEXCOORD                 0   xyq         1     NONE   float   xy  ", 33,
         "expected the mask: component letters such as xyzw, or N/A"},
        {"// TEXCOORD                 0   xy          1     NOPE   float   xy  ", 51, "unknown system value 'NOPE'"},
        {"// TEXCOORD                 0   xy          1     NONE  double   xy  ", 57, "unknown format 'double'"},
        {"// TEXCOORD                 0   xy          1     NONE   float   xyz ", 66,
         "the Used column names a component the mask does not have"},
        {"// TEXCOORD                 x   xy          1     NONE   float   xy  ", 29,
         "expected the semantic index, a number"},
        // A missing piece is named just past the row's last word, its
        // trailing blanks aside.
        {"// TEXCOORD                 0   xy  ", 35, "expected the register"},
    };
    for (const FaultCase& c : cases) {
        const std::string text = listing("vs_5_0", "Input signature:", c.row);
        const ListingHeader header = readListingHeader(text);
        // Exactly one note: a bad piece must not bring further notes from the rest of its row. The
        // check is fatal, so the first case to miss it also ends the loop for the cases after it.
        ASSERT_EQ(header.notes.size(), 1u) << c.row;
        EXPECT_EQ(header.notes[0].line, 6u);
        EXPECT_EQ(header.notes[0].column, c.column) << c.row;
        EXPECT_EQ(header.notes[0].message, c.message);
    }
}

// A buffer's struct whose lines end before its closing line, and default
// values that are not hex words: notes, not a throw (found by the fuzzer).
TEST(ListingHeader, ABufferCutShortIsANoteNotAThrow) {
    // Both the struct and the cbuffer stay open: after one member comes an empty line without //,
    // then the model line.
    const std::string text =
        "//\n// Generated by Microsoft (R) HLSL Shader Compiler 10.1\n//\n//\n// Buffer Definitions: \n//\n"
        "// cbuffer cb\n// {\n//\n//   struct S\n//   {\n//       float a;           // Offset:    0\n"
        "\nps_5_0\n";
    EXPECT_NO_THROW(readListingHeader(text));
    // Here the braces are closed and only the default value is malformed: it has the 0x prefix,
    // but no hex digit after it.
    const std::string defaults =
        "//\n// Generated by Microsoft (R) HLSL Shader Compiler 10.1\n//\n//\n// Buffer Definitions: \n//\n"
        "// cbuffer cb\n// {\n//\n//   float a;                          // Offset:    0 Size:     4\n"
        "//      = 0xzzzzzzzz \n//\n// }\n//\nps_5_0\n";
    EXPECT_NO_THROW(readListingHeader(defaults));
}

TEST(ListingHeader, ReadsTheModelCreatorAndFeatures) {
    const ListingHeader header = readListingHeader(
        "//\n// Generated by Microsoft (R) HLSL Shader Compiler 10.1\n//\n//\n"
        "// Note: shader requires additional functionality:\n//       Double-precision floating point\n//\n//\n"
        "cs_5_0\nret \n");
    // Lines count from 1, and eight comment lines stand before cs_5_0.
    EXPECT_EQ(header.modelLine, 9u);
    EXPECT_EQ(header.programType, std::uint32_t(programCompute));
    EXPECT_EQ(header.major, 5u);
    // Fatal, since the next line dereferences the creator.
    ASSERT_TRUE(header.creator);
    EXPECT_EQ(*header.creator, "Microsoft (R) HLSL Shader Compiler 10.1");
    ASSERT_EQ(header.features.size(), 1u);
    EXPECT_EQ(header.features[0], "Double-precision floating point");
    // A "Generated by" line is not enough to set the creator: when it names the disassembler, the
    // creator stays unset.
    EXPECT_FALSE(readListingHeader("//\n// Generated by Microsoft (R) D3D Shader Disassembler\nps_4_0\n").creator);
}

}  // namespace
}  // namespace tpfasm

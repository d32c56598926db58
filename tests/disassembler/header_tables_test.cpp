// The comment-header tables printed from plain reflection values: column
// widths and overflow, positional masks, system values, default values and
// struct nesting.
#include <gtest/gtest.h>

#include <string>

#include "disassembler/header_bindings.h"
#include "disassembler/header_buffers.h"
#include "disassembler/header_signatures.h"
#include "format/declaration_values.h"
#include "format/reflection_values.h"

namespace tpfasm {
namespace {

using namespace format;

// The rows a table printer appends after its column header and rule.
std::string rowsOf(const std::string& table) {
    // Each pass moves start just past the next newline, so two passes skip the column header and
    // the rule. If a newline is missing, npos + 1 wraps to 0 and the whole text comes back, which
    // makes a comparison with the expected rows fail.
    std::size_t start = 0;
    for (int k = 0; k < 2; ++k) start = table.find('\n', start) + 1;
    return table.substr(start);
}

// Stream and minimum precision keep their defaults; tests that need them set them on the returned
// element. Both masks use bit 0 for x up to bit 3 for w, and the meaning of rw depends on the
// style: components read for an input, components never written for an output.
SignatureElement element(std::string_view name, std::uint32_t index, std::uint8_t mask, std::uint32_t reg,
                         std::uint32_t sv, std::uint32_t type, std::uint8_t rw) {
    SignatureElement e;
    e.name = name;
    e.semanticIndex = index;
    e.mask = mask;
    e.registerIndex = reg;
    e.systemValue = sv;
    e.componentType = type;
    e.readWriteMask = rw;
    return e;
}

// The text in what is for the reader of the case list; the test neither prints nor compares it.
struct SignatureCase {
    const char* what;
    SignatureElement element;
    header::SignatureStyle style;
    std::string row;
};

class SignatureRow : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureRow, PrintsThePlatformColumns) {
    std::string out;
    // The table holds a single element, so the comparison also fails if the printer adds a second
    // row or leaves out the final newline.
    header::printSignature({GetParam().element}, GetParam().style, out);
    EXPECT_EQ(rowsOf(out), GetParam().row + "\n");
}

// The three flags are positional. The first selects output rules for the Used column and the
// empty-table text, the second names the system values of pixel shader outputs by their semantic,
// and the third narrows the Format column from 7 characters to 6.
constexpr header::SignatureStyle input{false, false, false};
constexpr header::SignatureStyle output{true, false, false};
constexpr header::SignatureStyle pixelOutput{true, true, false};
constexpr header::SignatureStyle narrowInput{false, false, true};

// Works on its own copy and returns it, so that a case can be written as one expression inside the
// value list below.
SignatureElement withPrecision(SignatureElement e, std::uint32_t precision) {
    e.minPrecision = precision;
    return e;
}

// Masks are positional: 0x8 prints w in the fourth place after three blanks. For outputs Used is
// Mask without the rw bits, so 0x7 without 0x8 stays xyz. The long name has 25 characters in a
// column of 20, which moves its row 5 to the right. Depth outputs carry signatureNoRegister, so a
// register name such as oDepth replaces the number, Mask reads N/A and Used reads YES. Tests are
// named by index because GoogleTest allows no spaces or punctuation in names, which rules out the
// what texts.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignatureRow,
    ::testing::Values(
        SignatureCase{"input Used is the read mask, positional",
                      element("TEXCOORD", 0, 0x3, 2, 0, componentFloat32, 0x1), input,
                      "// TEXCOORD                 0   xy          2     NONE   float   x   "},
        SignatureCase{"masks keep absent components as blanks",
                      element("COLOR", 3, 0x8, 12, 0, componentUint32, 0x8), input,
                      "// COLOR                    3      w       12     NONE    uint      w"},
        SignatureCase{"output Used is Mask minus the never-written components",
                      element("TEXCOORD", 1, 0x7, 1, 0, componentSint32, 0x8), output,
                      "// TEXCOORD                 1   xyz         1     NONE     int   xyz "},
        SignatureCase{"a long name pushes the other columns right",
                      element("SV_RENDERTARGETARRAYINDEX", 0, 0x1, 3, signatureRenderTargetArrayIndex,
                              componentUint32, 0x1),
                      input, "// SV_RENDERTARGETARRAYINDEX     0   x           3  RTINDEX    uint   x   "},
        SignatureCase{"pixel targets name their system value by semantic",
                      element("SV_Target", 0, 0xF, 0, 0, componentFloat32, 0x0), pixelOutput,
                      "// SV_Target                0   xyzw        0   TARGET   float   xyzw"},
        SignatureCase{"depth outputs have no register",
                      element("SV_Depth", 0, 0x1, signatureNoRegister, 0, componentFloat32, 0xE), pixelOutput,
                      "// SV_Depth                 0    N/A   oDepth    DEPTH   float    YES"},
        SignatureCase{"conservative depth",
                      element("SV_DepthLessEqual", 0, 0x1, signatureNoRegister, 0, componentFloat32, 0xE),
                      pixelOutput, "// SV_DepthLessEqual        0    N/A oDepthLE  DEPTHLE   float    YES"},
        SignatureCase{"minimum precision replaces the format",
                      withPrecision(element("COLOR", 0, 0xF, 1, 0, componentFloat32, 0xF), minPrecisionFloat2_8),
                      input, "// COLOR                    0   xyzw        1     NONE min2_8f   xyzw"},
        SignatureCase{"tessellation factors",
                      element("SV_TessFactor", 1, 0x1, 1, signatureLineDetailTessFactor, componentFloat32, 0x0),
                      input, "// SV_TessFactor            1   x           1  LINEDET   float       "},
        SignatureCase{"older releases print Format 6 wide",
                      element("POSITION", 0, 0xF, 0, 0, componentFloat32, 0xF), narrowInput,
                      "// POSITION                 0   xyzw        0     NONE  float   xyzw"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// An empty signature still gets its column header and rule, which is why rowsOf works here. The
// first style flag decides between the two messages.
TEST(SignatureTable, EmptySignaturesSayNoInputOrOutput) {
    std::string in, out;
    header::printSignature({}, input, in);
    header::printSignature({}, output, out);
    EXPECT_EQ(rowsOf(in), "// no Input\n");
    EXPECT_EQ(rowsOf(out), "// no Output\n");
    // Pins the heading of the wide style, where Format is right-aligned in 7 characters.
    EXPECT_EQ(in.substr(0, in.find('\n')), "// Name                 Index   Mask Register SysValue  Format   Used");
}

TEST(SignatureTable, SecondStreamPrefixesEveryName) {
    SignatureElement a = element("OUT_POSITION", 0, 0x7, 0, 0, componentFloat32, 0x8);
    // Copied before the changes below, so the two elements differ only in stream and component
    // type.
    SignatureElement b = a;
    // One element outside stream 0 is enough to change the whole table: the element in stream 0
    // gets its m0: prefix too. The prefix counts towards the width of the name column, so the
    // index stays where it is in a table without prefixes.
    b.stream = 1;
    b.componentType = componentSint32;
    std::string out;
    header::printSignature({a, b}, output, out);
    EXPECT_EQ(rowsOf(out),
              "// m0:OUT_POSITION          0   xyz         0     NONE   float   xyz \n"
              "// m1:OUT_POSITION          0   xyz         0     NONE     int   xyz \n");
}

// Sets a count of 1 and leaves samples, space and range ID at their defaults; tests change these
// on the returned binding.
ReflectionBinding binding(std::string_view name, std::uint32_t kind, std::uint32_t ret, std::uint32_t dim,
                          std::uint32_t point, std::uint32_t flags) {
    ReflectionBinding b;
    b.name = name;
    b.kind = kind;
    b.returnType = ret;
    b.dimension = dim;
    b.bindPoint = point;
    b.bindCount = 1;
    b.flags = flags;
    return b;
}

TEST(BindingTable, RowsInTheNewestAndTheOlderColumns) {
    // With the flags 0xC the format prints with a component count, float4, while g_uint below has
    // flags 0 and prints a bare uint.
    ReflectionBinding ms = binding("g_msTexture", bindTexture, returnFloat, viewTexture2DMS, 10, 0xC);
    // The sample count is joined to the dimension, giving 2dMS4.
    ms.samples = 4;
    ReflectionBinding array = binding("g_txDetailDiffuse", bindTexture, returnFloat, viewTexture2D, 0, 0xC);
    array.bindCount = 4;
    // The kind picks the register letter: cb, s, t or u, with tbuffers and read-only byte buffers
    // sharing t. It can also override the format and dimension: g_counter and g_raw hold the same
    // returnMixed and viewBuffer, yet print struct with r/w+cnt and byte with r/o. The last name
    // is 33 characters in a column of 30, so its row moves 3 to the right.
    const std::vector<ReflectionBinding> bindings = {
        binding("cbChangesEveryFrame", bindCbuffer, 0, 0, 0, 0),
        binding("g_scsLinear", bindSampler, 0, 0, 3, bindFlagComparisonSampler),
        array,
        ms,
        binding("g_uint", bindTexture, returnUint, viewBuffer, 2, 0),
        binding("g_counter", bindUavStructuredWithCounter, returnMixed, viewBuffer, 1, 0),
        binding("g_raw", bindByteAddress, returnMixed, viewBuffer, 8, 0),
        binding("a_name_that_is_longer_than_thirty", bindTbuffer, 0, 0, 12, 0),
    };
    std::string out;
    header::printBindings(bindings, false, false, out);
    EXPECT_EQ(out,
              "// Name                                 Type  Format         Dim      HLSL Bind  Count\n"
              "// ------------------------------ ---------- ------- ----------- -------------- ------\n"
              "// cbChangesEveryFrame               cbuffer      NA          NA            cb0      1 \n"
              "// g_scsLinear                     sampler_c      NA          NA             s3      1 \n"
              "// g_txDetailDiffuse                 texture  float4          2d             t0      4 \n"
              "// g_msTexture                       texture  float4       2dMS4            t10      1 \n"
              "// g_uint                            texture    uint         buf             t2      1 \n"
              "// g_counter                             UAV  struct     r/w+cnt             u1      1 \n"
              "// g_raw                             texture    byte         r/o             t8      1 \n"
              "// a_name_that_is_longer_than_thirty    tbuffer      NA          NA            t12      1 \n");
    std::string old;
    // The first flag selects the older columns, where the bind point is a bare number without its
    // register letter and the row ends without a trailing space. The two rows picked are the
    // constant buffer and the texture array, whose count of 4 must survive in this layout.
    header::printBindings({bindings[0], bindings[2]}, true, false, old);
    EXPECT_EQ(rowsOf(old),
              "// cbChangesEveryFrame               cbuffer      NA          NA    0        1\n"
              "// g_txDetailDiffuse                 texture  float4          2d    0        4\n");
}

// Shader model 5.1 rows: the range ID column, a register space other
// than 0 after the register, and a range without end.
TEST(BindingTable, RangedRowsNameTheirIdAndSpace) {
    ReflectionBinding buffer = binding("push_consts", bindCbuffer, 0, 0, 0, 0);
    ReflectionBinding textures = binding("g_textures", bindTexture, returnFloat, viewTexture2D, 4, 0xC);
    // In a ranged table a count of 0 means a range without end and prints as unbounded.
    textures.bindCount = 0;
    textures.space = 2;
    // The ID column takes the range ID and not the bind point: this row prints T1 beside t4. The
    // other two bindings keep the default range ID and print CB0 and U0.
    textures.rangeId = 1;
    ReflectionBinding uav = binding("g_out", bindUavTyped, returnUnorm, viewTexture2D, 0, 0xC);
    uav.space = 11;
    std::string out;
    // The last flag adds the ID column. Spaces 2 and 11 follow the register after a comma, while
    // the buffer in space 0 prints just cb0.
    header::printBindings({buffer, textures, uav}, false, true, out);
    EXPECT_EQ(out,
              "// Name                                 Type  Format         Dim      ID      HLSL Bind  Count\n"
              "// ------------------------------ ---------- ------- ----------- ------- -------------- ------\n"
              "// push_consts                       cbuffer      NA          NA     CB0            cb0      1 \n"
              "// g_textures                        texture  float4          2d      T1      t4,space2 unbounded \n"
              "// g_out                                 UAV  unorm4          2d      U0     u0,space11      1 \n");
}

// Also used for vectors, matrices and structs, despite the name. With 0 elements the type is not
// an array. Name and members stay empty, so struct tests fill them in afterwards.
ReflectionType scalarType(std::uint16_t typeClass, std::uint16_t base, std::uint16_t rows, std::uint16_t columns,
                          std::uint16_t elements = 0) {
    ReflectionType t;
    t.typeClass = typeClass;
    t.baseType = base;
    t.rows = rows;
    t.columns = columns;
    t.elements = elements;
    return t;
}

// A variable that is not used has no flags at all, which the printer shows as [unused]. The type
// is taken by value and moved in, so a nested struct built as a temporary need not be copied again
// here.
ReflectionVariable variable(std::string_view name, std::uint32_t offset, std::uint32_t size, bool used,
                            ReflectionType type) {
    ReflectionVariable v;
    v.name = name;
    v.offset = offset;
    v.size = size;
    v.flags = used ? variableFlagUsed : 0;
    v.type = std::move(type);
    return v;
}

TEST(BufferDefinitions, MembersPadToTheOffsetColumnAndShowDefaults) {
    // As many bytes as the size of gArr below, 24. They print as 32-bit words with the low byte
    // first, so 0x00, 0x00, 0x80, 0xbf reads 0xbf800000. The six words break after four, leaving
    // two on the second line.
    const std::uint8_t defaults[24] = {0x00, 0x00, 0x80, 0xbf, 0x00, 0x00, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0x40,
                                       0x00, 0x00, 0x80, 0x3f, 0, 0, 0, 0};
    ReflectionBuffer buffer;
    buffer.name = "$Globals";
    // Column-major is the unmarked layout: this prints float4x4 alone, while the row-major View
    // below gets the row_major prefix.
    buffer.variables.push_back(variable("World", 0, 64, false, scalarType(classMatrixColumns, typeFloat, 4, 4)));
    buffer.variables.push_back(variable("View", 64, 64, true, scalarType(classMatrixRows, typeFloat, 4, 3)));
    ReflectionVariable withDefault = variable("gArr", 128, 24, true, scalarType(classVector, typeFloat, 1, 3, 2));
    withDefault.defaultValue = defaults;
    buffer.variables.push_back(withDefault);
    // Too long for the padding: the offset comment then follows the semicolon directly, without a
    // space, and the line is neither cut nor wrapped.
    buffer.variables.push_back(variable("binary_decompiler_array_size_calculation", 160, 4, true,
                                        scalarType(classScalar, typeUint, 1, 1)));
    // An element count of 1 prints no brackets, just like 0, whereas gArr with 2 prints [2].
    buffer.variables.push_back(variable("single", 176, 16, true, scalarType(classVector, typeInt, 1, 4, 1)));

    std::string out;
    header::printBuffer(buffer, true, out);
    EXPECT_EQ(out,
              "// cbuffer $Globals\n"
              "// {\n"
              "//\n"
              "//   float4x4 World;                    // Offset:    0 Size:    64 [unused]\n"
              "//   row_major float4x3 View;           // Offset:   64 Size:    64\n"
              "//   float3 gArr[2];                    // Offset:  128 Size:    24\n"
              "//      = 0xbf800000 0x3f800000 0x00000000 0x40000000 \n"
              "//        0x3f800000 0x00000000 \n"
              "//   uint binary_decompiler_array_size_calculation;// Offset:  160 Size:     4\n"
              "//   int4 single;                       // Offset:  176 Size:    16\n"
              "//\n"
              "// }\n"
              "//\n");
    std::string noDefaults;
    // The second argument switches default values off. The search is for the start of a default
    // line, since the plain offsets and sizes never contain "= 0x".
    header::printBuffer(buffer, false, noDefaults);
    EXPECT_EQ(noDefaults.find("= 0x"), std::string::npos);
}

TEST(BufferDefinitions, NestedStructsIndentAndCountAbsoluteOffsets) {
    // The types are built from the inside out, as the outer struct takes the finished inner one as
    // a member. The row and column counts given for structs do not show up in the output.
    ReflectionType inner = scalarType(classStruct, 0, 1, 2);
    inner.name = "bar::<unnamed>";
    inner.members.push_back({"foo", 0, scalarType(classScalar, typeFloat, 1, 1)});
    // Member offsets are relative to the enclosing struct, and the printer adds them up: bar at 4,
    // inside inner_struct_1 at 16, inside structVal at 0, prints 20.
    inner.members.push_back({"bar", 4, scalarType(classScalar, typeFloat, 1, 1)});
    ReflectionType outer = scalarType(classStruct, 0, 1, 3, 2);
    outer.name = "bar";
    outer.members.push_back({"foofoo", 0, scalarType(classScalar, typeFloat, 1, 1)});
    outer.members.push_back({"inner_struct_1", 16, inner});
    // Its name stays empty, so the opening line is the word struct alone.
    ReflectionType anonymous = scalarType(classStruct, 0, 1, 1);
    anonymous.members.push_back({"val", 0, scalarType(classVector, typeFloat, 1, 2)});

    ReflectionBuffer buffer;
    buffer.name = "cbuffer2";
    // The outer type has 2 elements, and the brackets follow the variable name after the closing
    // brace. Size is printed for the variable itself but not for the members inside it.
    buffer.variables.push_back(variable("structVal", 0, 56, true, outer));
    // A plain variable after a struct checks that the indentation returns to the outer level, and
    // that the unused mark still works there.
    buffer.variables.push_back(variable("dummy", 64, 4, false, scalarType(classScalar, typeFloat, 1, 1)));
    // The member val has offset 0 in its struct but prints 80, the offset of the variable. Unlike
    // the struct that opens the buffer, this one is preceded by an indented blank line.
    buffer.variables.push_back(variable("anon", 80, 8, true, anonymous));
    std::string out;
    header::printBuffer(buffer, true, out);
    EXPECT_EQ(out,
              "// cbuffer cbuffer2\n"
              "// {\n"
              "//\n"
              "//   struct bar\n"
              "//   {\n"
              "//       \n"
              "//       float foofoo;                  // Offset:    0\n"
              "//       \n"
              "//       struct bar::<unnamed>\n"
              "//       {\n"
              "//           \n"
              "//           float foo;                 // Offset:   16\n"
              "//           float bar;                 // Offset:   20\n"
              "//\n"
              "//       } inner_struct_1;              // Offset:   16\n"
              "//\n"
              "//   } structVal[2];                    // Offset:    0 Size:    56\n"
              "//   float dummy;                       // Offset:   64 Size:     4 [unused]\n"
              "//   \n"
              "//   struct\n"
              "//   {\n"
              "//       \n"
              "//       float2 val;                    // Offset:   80\n"
              "//\n"
              "//   } anon;                            // Offset:   80 Size:     8\n"
              "//\n"
              "// }\n"
              "//\n");
}

TEST(BufferDefinitions, KindsTitleTheirBlocks) {
    struct Case {
        std::uint32_t kind;
        const char* title;
    };
    // The kind alone decides the title, and a buffer without variables still gets one. Resource
    // bind info differs from the other three in putting "for" before the name.
    for (const Case& c : {Case{cbufferConstants, "// cbuffer b\n"}, Case{cbufferTexture, "// tbuffer b\n"},
                          Case{cbufferInterfacePointers, "// interfaces b\n"},
                          Case{cbufferResourceBindInfo, "// Resource bind info for b\n"}}) {
        ReflectionBuffer buffer;
        buffer.name = "b";
        buffer.kind = c.kind;
        std::string out;
        header::printBuffer(buffer, true, out);
        // Takes the text up to and including its first newline, so the braces and the empty body
        // are left out of the comparison.
        EXPECT_EQ(out.substr(0, out.find('\n') + 1), c.title);
    }
    ReflectionType pointer = scalarType(classInterfacePointer, typeInterfacePointer, 1, 1);
    pointer.name = "iChangeColour";
    std::string name;
    // Called directly, without a buffer around it. An interface pointer prints the word interface
    // and the type's own name, not a name made from its base type and its 1 by 1 size.
    header::appendTypeName(pointer, name);
    EXPECT_EQ(name, "interface iChangeColour");
}

}  // namespace
}  // namespace tpfasm

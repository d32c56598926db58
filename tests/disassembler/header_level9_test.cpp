// The level-9 comment part: mapping tables and the lower-case slot footer,
// whose wording depends on the count and on the shader kind.
#include <gtest/gtest.h>

#include <string>

#include "disassembler/header_classes.h"
#include "disassembler/header_level9.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

// The last line of a printed level-9 part.
std::string footerOf(const std::string& text) {
    // Index of the closing newline. The text must not be empty and must end in a newline, since
    // both the search and the length below count back from it.
    const std::size_t end = text.size() - 1;
    // Searching from end - 1 skips the closing newline and finds the one before the last line. For
    // "a\nbc\n", end is 4 and the newline found is at 1, so two characters from index 2 give "bc".
    // With a single line rfind returns npos, whose unsigned wrap-around makes the start 0 and the
    // length end, so the whole line comes back.
    return text.substr(text.rfind('\n', end - 1) + 1, end - text.rfind('\n', end - 1) - 1);
}

// One row: the three slot values in the order part.slots takes them, then the exact footer without
// its newline. The footer also supplies the name of the case.
struct SlotCase {
    bool pixel;
    std::uint32_t texture, arithmetic;
    const char* footer;
};

class Level9Footer : public ::testing::TestWithParam<SlotCase> {};

TEST_P(Level9Footer, CountsSlotsThePlatformsWay) {
    Level9Part part;
    part.slots = {GetParam().pixel, GetParam().texture, GetParam().arithmetic};
    std::string out;
    // The title lands in the lines above the footer, which footerOf drops, so its wording has no
    // bearing here.
    header::printLevel9(part, "Level9", out);
    EXPECT_EQ(footerOf(out), GetParam().footer);
}

// The first two rows both total 5, but only the one with a texture slot expects the breakdown in
// brackets. A total of 1 expects the singular "slot". gtest wants unique names of letters, digits
// and underscores, while these footers hold blanks and two of them are equal, so the raw text
// cannot serve as a name unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, Level9Footer,
    ::testing::Values(SlotCase{true, 1, 4, "// approximately 5 instruction slots used (1 texture, 4 arithmetic)"},
                      SlotCase{true, 0, 5, "// approximately 5 instruction slots used"},
                      SlotCase{true, 0, 1, "// approximately 1 instruction slot used"},
                      SlotCase{false, 0, 26, "// approximately 26 instruction slots used"},
                      SlotCase{false, 0, 1, "// approximately 1 instruction slot used"}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.footer); }));

TEST(Level9Tables, MappingsInTheirColumns) {
    // The slots are left untouched, which the expected text shows as a footer with a count of 0
    // and the plural "slots".
    Level9Part part;
    part.loops.push_back({1, 0, 0, 0});
    // Buffer, start register, register count, then target: this row reads c9, cb0, 10, 4. The last
    // four values pick the conversion per component, 0 for FLT and 1 for BOOL.
    part.constants.push_back({0, 10, 4, 9, {0, 0, 0, 0}});
    part.constants.push_back({1, 0, 1, 13, {0, 1, 1, 0}});
    part.runtime.push_back({0, 242});
    // Here the target comes first, unlike in the constants: s2 is fed by sampler s1 and resource
    // t3.
    part.samplers.push_back({2, 1, 3});
    std::string out;
    header::printLevel9(part, "XNA Prepass", out);
    // The whole text is compared, so trailing blanks count, such as those after t3.
    EXPECT_EQ(out,
              "// Constant buffer to DX9 shader constant mappings:\n"
              "//\n"
              "// Target Reg Buffer  Source Reg Component\n"
              "// ---------- ------- ---------- ---------\n"
              "// i0         cb1              0         0\n"
              "//\n"
              "// Target Reg Buffer  Start Reg # of Regs        Data Conversion\n"
              "// ---------- ------- --------- --------- ----------------------\n"
              "// c9         cb0            10         4  ( FLT, FLT, FLT, FLT)\n"
              "// c13        cb1             0         1  ( FLT,BOOL,BOOL, FLT)\n"
              "//\n"
              "//\n"
              "// Runtime generated constant mappings:\n"
              "//\n"
              "// Target Reg                               Constant Description\n"
              "// ---------- --------------------------------------------------\n"
              "// c242                            Vertex Shader position offset\n"
              "//\n"
              "//\n"
              "// Sampler/Resource to DX9 shader sampler mappings:\n"
              "//\n"
              "// Target Sampler Source Sampler  Source Resource\n"
              "// -------------- --------------- ----------------\n"
              "// s2             s1              t3               \n"
              "//\n"
              "//\n"
              "// XNA Prepass shader bytecode:\n"
              "//\n"
              "\n"
              "// approximately 0 instruction slots used\n");
}

TEST(ClassLinkageTables, TypesInstancesAndSlotRanges) {
    ClassLinkage linkage;
    linkage.slotTotal = 3;
    // The ID column is the position in this list, so cClass1 gets 1, and its 2 is the CB stride.
    linkage.types = {{"cUnchangedColour", 0, 0, 0}, {"cClass1", 2, 0, 0}};
    // 0xFFFF prints as "-". The first name is two characters wider than its column; it is kept
    // whole and pushes the rest of its row right. Its type 3 has no entry in the types above and
    // is printed as given.
    linkage.instances = {{"g_plasticLightingOnlyMaterial", 3, 1, 2, 0xFFFF, 0xFFFF}, {"g_a", 0, 0, 15, 1, 0xFFFF}};
    // Each entry starts with how many slots it spans, and the ranges follow on from each other: 2
    // slots give "0-1", then 1 slot gives "2". The two lists pair up by column, type ID over table
    // ID, so type 12 stands above table 10.
    linkage.slots = {{2, {0, 1}, {0, 1}}, {1, {1, 12}, {2, 10}}};
    std::string out;
    header::printClassLinkage(linkage, out);
    EXPECT_EQ(out,
              "// Available Class Types:\n"
              "//\n"
              "// Name                             ID CB Stride Texture Sampler\n"
              "// ------------------------------ ---- --------- ------- -------\n"
              "// cUnchangedColour                  0         0       0       0\n"
              "// cClass1                           1         2       0       0\n"
              "//\n"
              "// Available Class Instances:\n"
              "//\n"
              "// Name                        Type CB CB Offset Texture Sampler\n"
              "// --------------------------- ---- -- --------- ------- -------\n"
              "// g_plasticLightingOnlyMaterial    3  1         2       -       -\n"
              "// g_a                            0  0        15       1       -\n"
              "//\n"
              "// Interface slots, 3 total:\n"
              "//\n"
              "//             Slots\n"
              "// +----------+---------+---------------------------------------\n"
              "// | Type ID  |   0-1   |0    1    \n"
              "// | Table ID |         |0    1    \n"
              "// +----------+---------+---------------------------------------\n"
              "// | Type ID  |   2     |1    12   \n"
              "// | Table ID |         |2    10   \n"
              "// +----------+---------+---------------------------------------\n");
}

}  // namespace
}  // namespace tpfasm

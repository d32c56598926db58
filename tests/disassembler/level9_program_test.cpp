// The level-9 program: shader-model-2 tokens decoded and printed as the
// listing shows them, damaged programs refused, and the debug information
// turned into #line markers and variable notes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "disassembler/level9_debug.h"
#include "disassembler/level9_program.h"
#include "disassembler/print_level9.h"
#include "format/sm2_tables.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

std::vector<std::uint8_t> bytesOf(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t w : words) {
        for (int k = 0; k < 4; ++k) bytes.push_back(std::uint8_t(w >> (8 * k)));
    }
    return bytes;
}

bool decode(const std::vector<std::uint8_t>& bytes, Level9Program& program) {
    return decodeLevel9Program(ChunkBytes{bytes.data(), bytes.size()}, program);
}

// The listing of a program of version `version` with `body` between the
// version and end tokens, or "refused".
std::string listing(std::uint32_t version, std::vector<std::uint32_t> body) {
    body.insert(body.begin(), version);
    body.push_back(0x0000FFFF);
    const std::vector<std::uint8_t> bytes = bytesOf(body);
    Level9Program program;
    if (!decode(bytes, program)) return "refused";
    std::string out;
    header::printLevel9Program(program, nullptr, out);
    return out;
}

constexpr std::uint32_t ps20 = 0xFFFF0200;
constexpr std::uint32_t ps2x = 0xFFFF0201;
constexpr std::uint32_t vs20 = 0xFFFE0200;

struct LineCase {
    const char* text;  // the instruction line, without indentation
    std::uint32_t version;
    std::vector<std::uint32_t> tokens;
};

class Level9Line : public ::testing::TestWithParam<LineCase> {};

TEST_P(Level9Line, PrintsThePlatformsText) {
    const LineCase& c = GetParam();
    const std::string out = listing(c.version, c.tokens);
    const std::size_t first = out.find('\n');
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.substr(first + 1), "    " + std::string(c.text) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Level9Line,
    ::testing::Values(
        LineCase{"dcl t0.xy", ps20, {0x0200001F, 0x80000000, 0xB0030000}},
        LineCase{"dcl_2d s0", ps20, {0x0200001F, 0x90000000, 0xA00F0800}},
        LineCase{"dcl_cube s1", ps2x, {0x0200001F, 0x98000000, 0xA00F0801}},
        LineCase{"dcl_pp t3.xyz", ps20, {0x0200001F, 0x80000000, 0xB0270003}},
        LineCase{"dcl_centroid t0.xy", ps20, {0x0200001F, 0x80000000, 0xB0430000}},
        LineCase{"dcl_texcoord1 v1", vs20, {0x0200001F, 0x80010005, 0x900F0001}},
        LineCase{"dcl_position v0", vs20, {0x0200001F, 0x80000000, 0x900F0000}},
        LineCase{"texld r0, t2, s0", ps20, {0x03000042, 0x800F0000, 0xB0E40002, 0xA0E40800}},
        LineCase{"texldp r0, t2, s0", ps20, {0x03010042, 0x800F0000, 0xB0E40002, 0xA0E40800}},
        LineCase{"texld_pp r0, t2, s0", ps20, {0x03000042, 0x802F0000, 0xB0E40002, 0xA0E40800}},
        LineCase{"mad r1.w, r0.w, t0.w, -c0.x", ps20,
                 {0x04000004, 0x80080001, 0x80FF0000, 0xB0FF0000, 0xA1000000}},
        LineCase{"mul_sat_pp r0, r1_abs, c0.zwzw", ps20, {0x03000005, 0x803F0000, 0x8BE40001, 0xA0EE0000}},
        LineCase{"mad r0, c6[a0.x], v0.z, r0", vs20,
                 {0x05000004, 0x800F0000, 0xA0E42006, 0xB0000000, 0x90AA0000, 0x80E40000}},
        LineCase{"mov oPos.xy, r0", vs20, {0x02000001, 0xC0030000, 0x80E40000}},
        LineCase{"mov oT1.xy, v1", vs20, {0x02000001, 0xE0030001, 0x90E40001}},
        LineCase{"mov oC0, r0", ps20, {0x02000001, 0x800F0800, 0x80E40000}},
        LineCase{"mova a0.xy, r0.yxzw", vs20, {0x0200002E, 0xB0030000, 0x80E10000}},
        LineCase{"texkill r1", ps20, {0x01000041, 0x800F0001}},
        LineCase{"def c0, 9.99999975e-005, -0, 0.5, 1", ps20,
                 {0x05000051, 0xA00F0000, 0x38D1B717, 0x80000000, 0x3F000000, 0x3F800000}},
        LineCase{"def c1, 0.0627499968, 2.4000001, -12, 78.84375", ps20,
                 {0x05000051, 0xA00F0001, 0x3D808312, 0x4019999A, 0xC1400000, 0x429DB000}},
        LineCase{"defi i0, -1, 2, 0, 0", vs20, {0x05000030, 0xF00F0000, 0xFFFFFFFF, 2, 0, 0}},
        LineCase{"defb b0, true", vs20, {0x0200002F, 0xE00F0800, 1}},
        LineCase{"if_lt r0.x, c0.x", ps2x, {0x02040029, 0x80000000, 0xA0000000}},
        LineCase{"(p0) break", ps2x, {0x1100002C, 0xB0E41000}},
        LineCase{"breakp p0.x", ps2x, {0x01000060, 0xB0001000}},
        LineCase{"(p0) add r0, r1, r2", ps2x,
                 {0x14000002, 0x800F0000, 0xB0E41000, 0x80E40001, 0x80E40002}}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.text); }));

TEST(Level9Program, VersionsAndBlocks) {
    EXPECT_EQ(listing(ps2x, {}), "    ps_2_x\n");
    EXPECT_EQ(listing(vs20, {}), "    vs_2_0\n");
    // rep/endrep and if/else/endif indent their bodies by two blanks.
    EXPECT_EQ(listing(vs20, {0x01000026, 0xF0E40000, 0x02000001, 0x800F0000, 0x80E40001, 0x00000027}),
              "    vs_2_0\n    rep i0\n      mov r0, r1\n    endrep\n");
    EXPECT_EQ(listing(ps2x, {0x01000028, 0xE0E40800, 0x0000002A, 0x0000002B}),
              "    ps_2_x\n    if b0\n    else\n    endif\n");
}

TEST(Level9Program, OpcodeTableServesBothDirections) {
    const format::Sm2OpcodeRow* texld = format::findSm2Opcode(format::sm2Tex);
    const format::Sm2OpcodeRow* sincos = format::findSm2Opcode("sincos");
    ASSERT_TRUE(texld && sincos);
    EXPECT_TRUE(texld->texture);
    EXPECT_EQ(sincos->slots, 8);
    // Every row is found again by its name, except the comparing forms
    // that share their name with the plain one.
    for (const format::Sm2OpcodeRow& row : format::sm2Opcodes()) {
        const format::Sm2OpcodeRow* byName = format::findSm2Opcode(row.name);
        ASSERT_NE(byName, nullptr) << row.name;
        if (byName != &row) {
            EXPECT_EQ(byName->name, row.name);
        }
    }
}

TEST(Level9Program, DamagedProgramsAreRefused) {
    const std::vector<std::vector<std::uint32_t>> damaged = {
        {},                                                 // no version
        {0x00010200, 0x0000FFFF},                           // not a pixel or vertex program
        {ps20},                                             // no end token
        {ps20, 0x03000005, 0x800F0000, 0x80E40000},         // operands past the end
        {ps20, 0x00000077, 0x0000FFFF},                     // unknown opcode
        {ps20, 0x0003FFFE, 0x12345678, 0x0000FFFF},         // comment past the end
        {ps20, 0x0100001F, 0x80000000, 0x0000FFFF},         // declaration without its register
        {ps20, 0x06000051, 0xA00F0000, 1, 2, 3, 4, 5, 0x0000FFFF},  // five values
        {vs20, 0x02000001, 0x800F0000, 0xA0E42006, 0x0000FFFF},      // relative token missing
        {ps20, 0x0F000002, 0x800F0000, 0x80E40000, 0x80E40000, 0x80E40000, 0x80E40000, 0x80E40000,
         0x80E40000, 0x80E40000, 0x80E40000, 0x80E40000, 0x80E40000, 0x80E40000, 0x80E40000, 0x80E40000,
         0x80E40000, 0x0000FFFF},  // more operands than an instruction holds
    };
    for (const std::vector<std::uint32_t>& words : damaged) {
        const std::vector<std::uint8_t> bytes = bytesOf(words);
        Level9Program program;
        EXPECT_FALSE(decode(bytes, program)) << words.size() << " words";
    }
    // Every cut of a good program is refused too.
    const std::vector<std::uint8_t> good =
        bytesOf({ps20, 0x0200001F, 0x80000000, 0xB0030000, 0x03000042, 0x800F0000, 0xB0E40002, 0xA0E40800,
                 0x0000FFFF});
    for (std::size_t size = 0; size < good.size(); ++size) {
        Level9Program program;
        EXPECT_FALSE(decodeLevel9Program(ChunkBytes{good.data(), size}, program)) << size;
    }
}

// Debug information laid out as the compiler writes it: header, strings,
// then the file, instruction and variable tables, offsets from its start.
class DebugBuilder {
public:
    DebugBuilder() : bytes_(40, 0) {}

    std::uint32_t string(const std::string& text) {
        const std::uint32_t at = std::uint32_t(bytes_.size());
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back(0);
        while (bytes_.size() % 4) bytes_.push_back(0);
        return at;
    }

    std::uint32_t words(const std::vector<std::uint32_t>& words) {
        const std::uint32_t at = std::uint32_t(bytes_.size());
        for (std::uint32_t w : words) put(std::uint32_t(bytes_.size()), w);
        return at;
    }

    void header(std::uint32_t index, std::uint32_t value) { set(4 * index, value); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    void put(std::uint32_t at, std::uint32_t value) {
        if (bytes_.size() < at + 4) bytes_.resize(at + 4);
        set(at, value);
    }
    void set(std::uint32_t at, std::uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes_[at + k] = std::uint8_t(value >> (8 * k));
    }
    std::vector<std::uint8_t> bytes_;
};

// Variable entries: scope, name, type, note count, notes. With `shared`,
// sixteen more variables all point at one list of sixteen notes.
std::vector<std::uint8_t> debugBlock(bool shared = false, const std::string& fileName = "a.fx") {
    DebugBuilder b;
    const std::uint32_t entry = b.string("main");
    const std::uint32_t fileA = b.string(fileName);
    const std::uint32_t fileB = b.string("b.fxh");
    const std::uint32_t helper = b.string("Helper");
    const std::uint32_t x = b.string("x");
    const std::uint32_t files = b.words({fileA, fileB});
    // Six instructions: a declaration without a line, then lines 10 and
    // 12 of a.fx (one marker), 15 (a marker), 3 of b.fxh and 16 of a.fx.
    const std::uint32_t lines = b.words({0xFFFF0000, 0, 10, 0, 12, 0, 15, 0, 0x00010003, 0, 16, 0});
    const std::uint32_t globalNotes = b.words({1, 0x00010000, 0xFFFFFFFF, 4, 0xFFFF0000, 0xFFFFFFFF});
    const std::uint32_t paramNotes = b.words({0, 0x00010000, 0x00030002});
    const std::uint32_t helperNotes = b.words({4, 0xFFFF0005, 0xFFFFFFFF});
    std::vector<std::uint32_t> many;
    for (int k = 0; k < 16; ++k) many.insert(many.end(), {1, 0xFFFFFFFF, 0xFFFFFFFF});
    const std::uint32_t manyNotes = b.words(many);
    std::vector<std::uint32_t> entries = {0, x, 0, 2, globalNotes,  //
                                          entry, x, 0, 1, paramNotes,  //
                                          helper, x, 0, 1, helperNotes};
    for (int k = 0; shared && k < 16; ++k) entries.insert(entries.end(), {0, x, 0, 16, manyNotes});
    const std::uint32_t variables = b.words(entries);
    b.header(0, 40);
    b.header(3, 2);
    b.header(4, files);
    b.header(5, 6);
    b.header(6, lines);
    b.header(7, shared ? 19 : 3);
    b.header(8, variables);
    b.header(9, entry);
    return b.bytes();
}

TEST(Level9Program, DebugInformationGivesMarkersAndNotes) {
    const std::vector<std::uint8_t> block = debugBlock();
    Level9Debug debug;
    ASSERT_TRUE(readLevel9Debug(ChunkBytes{block.data(), block.size()}, debug));
    const std::vector<std::uint8_t> bytes =
        bytesOf({ps20, 0x0200001F, 0x80000000, 0xB00F0000,        // dcl t0
                 0x02000001, 0x800F0000, 0xB0E40000,              // mov r0, t0
                 0x02000001, 0x800F0001, 0xB0E40000,              // mov r1, t0
                 0x02000001, 0x800F0002, 0xB0E40000,              // mov r2, t0
                 0x02000001, 0x800F0003, 0xB0E40000,              // mov r3, t0
                 0x02000001, 0x800F0800, 0x80E40000, 0x0000FFFF});  // mov oC0, r0
    Level9Program program;
    ASSERT_TRUE(decode(bytes, program));
    std::string out;
    header::printLevel9Program(program, &debug, out);
    EXPECT_EQ(out,
              "    ps_2_0\n"
              "    dcl t0  // x<0,1,2,3>\n"
              "\n#line 10 \"a.fx\"\n"
              "    mov r0, t0  // ::x<0,1>\n"
              "    mov r1, t0\n"
              "\n#line 15\n"
              "    mov r2, t0\n"
              "\n#line 3 \"b.fxh\"\n"
              "    mov r3, t0  // ::x<0>, Helper::x<5>\n"
              "\n#line 16 \"a.fx\"\n"
              "    mov oC0, r0\n");
}

TEST(Level9Program, DamagedDebugInformationIsRefused) {
    // Notes that several variables share cannot make a small block a huge list.
    const std::vector<std::uint8_t> block = debugBlock(true);
    Level9Debug debug;
    EXPECT_FALSE(readLevel9Debug(ChunkBytes{block.data(), block.size()}, debug));
    // A name with a line break would put text of its own on a line.
    const std::vector<std::uint8_t> broken = debugBlock(false, "a.fx\nps_4_0");
    Level9Debug withBreak;
    EXPECT_FALSE(readLevel9Debug(ChunkBytes{broken.data(), broken.size()}, withBreak));
    const std::vector<std::uint8_t> good = debugBlock();
    for (std::size_t size = 0; size < good.size(); size += 4) {
        Level9Debug cut;
        EXPECT_FALSE(readLevel9Debug(ChunkBytes{good.data(), size}, cut)) << size;
    }
}

}  // namespace
}  // namespace tpfasm

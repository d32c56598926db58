// The comment header and footer of whole containers built by hand, and a
// table of damaged reflection chunks that must give false without reading
// outside their chunk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/checksum.h"
#include "disassembler/comment_header.h"
#include "base/types.h"
#include "format/fields.h"
#include "format/reflection_values.h"

namespace tpfasm {
namespace {

using namespace format;

// Little-endian bytes with fields that can be patched afterwards.
struct Writer {
    ByteBuffer bytes;
    // Appends v with its low byte first, so 0x00050050 becomes 50 00 05 00, and returns where it
    // starts. Callers write 0 for an offset not known yet and pass that position to patch later.
    std::size_t u32(std::uint32_t v) {
        const std::size_t at = bytes.size();
        for (int k = 0; k < 4; ++k) bytes.push_back(std::uint8_t(v >> (8 * k)));
        return at;
    }
    // Returns no position, so a caller that needs one takes bytes.size() beforehand, as sampleRdef
    // does for memberCount.
    void u16(std::uint16_t v) {
        bytes.push_back(std::uint8_t(v));
        bytes.push_back(std::uint8_t(v >> 8));
    }
    // Appends the text and its zero terminator and returns the offset of its first character,
    // counted from the start of this buffer, which is how the chunks refer to their names.
    std::size_t text(std::string_view s) {
        const std::size_t at = bytes.size();
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return at;
    }
    // Overwrites four bytes in place and never grows the buffer, so at must be the start of four
    // bytes already written.
    void patch(std::size_t at, std::uint32_t v) { writeLe32(bytes.data() + at, v); }
};

// One chunk to be packed: data holds the contents alone, as container() writes the tag and size in
// front.
struct Chunk {
    std::uint32_t tag;
    ByteBuffer data;
};

// Packs chunks into a container: a 32-byte header, one offset word per chunk, then each chunk
// behind its tag and size. With a single chunk the table takes 4 bytes, so that chunk starts at
// offset 36.
ByteBuffer container(const std::vector<Chunk>& chunks) {
    Writer w;
    // The terminator that text() adds takes the fourth byte, which the next line turns into the C,
    // so no stray zero is left.
    w.text("DXB");  // "DXBC" with the C written below
    w.bytes[3] = 'C';
    // Room for the 16-byte checksum, at bytes 4 to 19, filled in at the end.
    for (int k = 0; k < 4; ++k) w.u32(0);
    w.u32(1);
    const std::size_t total = w.u32(0);
    w.u32(std::uint32_t(chunks.size()));
    std::vector<std::size_t> offsets;
    // All offset slots are reserved before the first chunk is written, because the table must
    // stand whole in front of the chunks.
    for (std::size_t k = 0; k < chunks.size(); ++k) offsets.push_back(w.u32(0));
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        // The offset leads to the chunk's tag, not to its data eight bytes further on.
        w.patch(offsets[k], std::uint32_t(w.bytes.size()));
        w.u32(chunks[k].tag);
        w.u32(std::uint32_t(chunks[k].data.size()));
        w.bytes.insert(w.bytes.end(), chunks[k].data.begin(), chunks[k].data.end());
    }
    w.patch(total, std::uint32_t(w.bytes.size()));
    // Comes last: a size or offset patched after it would no longer match the stored checksum.
    storeContainerChecksum(w.bytes);
    return w.bytes;
}

// Positions of the fields that the damaged-chunk table overwrites.
struct RdefFields {
    // These are positions within the RDEF data, all std::size_t so that a Damage row can pick one
    // through a member pointer. memberCount alone marks a 16-bit field; a 32-bit write there would
    // also change the low half of memberOffset, which follows it directly.
    std::size_t bufferCount, bufferOffset, bindCount, creatorOffset;
    std::size_t bufferName, variableCount, variableOffset, variableName, typeOffset, defaultOffset;
    std::size_t memberCount, memberOffset, memberType, bindingName;
    // Unlike the fields above, these are values to write into a field, not positions to overwrite.
    std::uint32_t typeAt, endText;  // chunk offsets of the struct type and of an unterminated text
};

// A shader-model-4 RDEF: one cbuffer holding one struct variable with a
// float4 member and a default value, one binding, and at its very end four
// bytes of text without a terminator.
ByteBuffer sampleRdef(RdefFields& f) {
    // Writes the tables front to back with 0 for each offset still unknown, and patches it once
    // its target's place is reached. Offsets count from the start of the chunk data. The positions
    // kept in f stay valid because nothing is inserted in front of them.
    Writer w;
    f.bufferCount = w.u32(1);
    // The header is seven words long, so the buffer table right after it starts at 7 * 4 = 28.
    f.bufferOffset = w.u32(28);
    f.bindCount = w.u32(1);
    const std::size_t bindOffset = w.u32(0);
    // The version also sets the layout of what follows: shader model 5 has longer variable and
    // type entries, so another version here would need other tables below.
    w.u32(0xFFFF0400);  // ps_4_0
    w.u32(0);
    f.creatorOffset = w.u32(0);
    // cbuffer entry
    f.bufferName = w.u32(0);
    f.variableCount = w.u32(1);
    f.variableOffset = w.u32(0);
    // The buffer's size in bytes, enough for its one float4.
    w.u32(16);
    w.u32(0);
    w.u32(cbufferConstants);
    // variable entry
    w.patch(f.variableOffset, std::uint32_t(w.bytes.size()));
    f.variableName = w.u32(0);
    w.u32(0);
    // The variable's size; with the 0 before it, it prints as "Offset:    0 Size:    16".
    w.u32(16);
    w.u32(variableFlagUsed);
    f.typeOffset = w.u32(0);
    f.defaultOffset = w.u32(0);
    // struct type with one member
    f.typeAt = std::uint32_t(w.bytes.size());
    w.patch(f.typeOffset, f.typeAt);
    w.u16(classStruct);
    w.u16(typeVoid);
    w.u16(1);
    w.u16(4);
    w.u16(0);
    // The position is taken by hand, as u16 returns none.
    f.memberCount = w.bytes.size();
    w.u16(1);
    f.memberOffset = w.u32(0);
    // The float4 type goes between the struct type and its member table, so its offset is known
    // when the member entry is written and needs no patch.
    const std::uint32_t floatType = std::uint32_t(w.bytes.size());
    w.u16(classVector);
    w.u16(typeFloat);
    w.u16(1);
    w.u16(4);
    w.u16(0);
    w.u16(0);
    w.u32(0);
    w.patch(f.memberOffset, std::uint32_t(w.bytes.size()));
    // A member entry is three words: name, type and offset within the struct.
    const std::size_t memberName = w.u32(0);
    // The row with kSelf points this back at the struct, which makes the type contain itself.
    f.memberType = w.u32(floatType);
    w.u32(0);
    // binding
    w.patch(bindOffset, std::uint32_t(w.bytes.size()));
    f.bindingName = w.u32(0);
    w.u32(bindCbuffer);
    // The last of these four zeros is the bind point, shown as cb0; the 1 after them is the bind
    // count, shown in the Count column.
    for (int k = 0; k < 4; ++k) w.u32(0);
    w.u32(1);
    w.u32(0);
    // default value and strings
    w.patch(f.defaultOffset, w.u32(0x3f800000));
    // Fills the default value up to the variable's 16 bytes; the header prints all four words in
    // hexadecimal.
    for (int k = 0; k < 3; ++k) w.u32(0);
    w.patch(f.creatorOffset, std::uint32_t(w.text("Microsoft (R) HLSL Shader Compiler 10.1")));
    const std::uint32_t cbName = std::uint32_t(w.text("cb"));
    // The buffer and its binding share one copy of the name.
    w.patch(f.bufferName, cbName);
    w.patch(f.bindingName, cbName);
    w.patch(f.variableName, std::uint32_t(w.text("s")));
    w.patch(memberName, std::uint32_t(w.text("v")));
    // Must stay the last thing written: any zero byte after these four letters would end the text,
    // and the rows that use kTail would no longer run off the chunk.
    f.endText = std::uint32_t(w.bytes.size());
    w.bytes.insert(w.bytes.end(), {'T', 'A', 'I', 'L'});
    return w.bytes;
}

// Builds a signature of count elements that differ only in their register and all share one name.
// An element takes 24 bytes, so with one element the name starts at 8 + 24 = 32.
ByteBuffer signature(std::uint32_t count, std::string_view name, std::uint32_t sv, std::uint8_t mask,
                     std::uint8_t rw) {
    Writer w;
    w.u32(count);
    // Elements start right after the two header words.
    w.u32(8);
    std::vector<std::size_t> names;
    for (std::uint32_t k = 0; k < count; ++k) {
        names.push_back(w.u32(0));
        w.u32(0);
        w.u32(sv);
        w.u32(componentFloat32);
        w.u32(k);
        // The mask, the read/write mask and two bytes of padding. An input's rw lists the
        // components read, so 0x3 prints as xy; an output's lists those not written, so 0x0 prints
        // as xyzw.
        w.bytes.insert(w.bytes.end(), {mask, rw, 0, 0});
    }
    const std::uint32_t at = std::uint32_t(w.text(name));
    for (std::size_t n : names) w.patch(n, at);
    return w.bytes;
}

ByteBuffer words(std::initializer_list<std::uint32_t> values) {
    Writer w;
    for (std::uint32_t v : values) w.u32(v);
    return w.bytes;
}

// A pixel-shader program with only its version and length tokens.
const ByteBuffer emptyPixelProgram = words({0x00000040, 2});

const std::string signatureColumns =
    "// Name                 Index   Mask Register SysValue  Format   Used\n"
    "// -------------------- ----- ------ -------- -------- ------- ------\n";

// The text starts with a marker, so that a test sees both that a header is appended behind what
// was there and that a refused container leaves the output as it was. ok may be null when the
// result does not matter.
std::string headerOf(const ByteBuffer& c, bool* ok = nullptr) {
    std::string out = "kept|";
    const bool result = printCommentHeader(c.data(), c.size(), 2, out);
    if (ok != nullptr) *ok = result;
    return out;
}

TEST(CommentHeader, WholeHeaderOfASmallContainer) {
    RdefFields f{};
    const ByteBuffer c = container({{tagRdef, sampleRdef(f)},
                                    {tagIsgn, signature(1, "TEXCOORD", 0, 0x3, 0x3)},
                                    {tagOsgn, signature(1, "SV_Target", 0, 0xF, 0x0)},
                                    {tagShdr, emptyPixelProgram}});
    bool ok = false;
    // Both signature elements store system value 0, yet SV_Target prints TARGET and TEXCOORD
    // prints NONE: the column does not follow from that number alone.
    EXPECT_EQ(headerOf(c, &ok),
              "kept|//\n"
              "// Generated by Microsoft (R) HLSL Shader Compiler 10.1\n"
              "//\n"
              "//\n"
              "// Buffer Definitions: \n"
              "//\n"
              "// cbuffer cb\n"
              "// {\n"
              "//\n"
              "//   struct\n"
              "//   {\n"
              "//       \n"
              "//       float4 v;                      // Offset:    0\n"
              "//\n"
              "//   } s;                               // Offset:    0 Size:    16\n"
              "//      = 0x3f800000 0x00000000 0x00000000 0x00000000 \n"
              "//\n"
              "// }\n"
              "//\n"
              "//\n"
              "// Resource Bindings:\n"
              "//\n"
              "// Name                                 Type  Format         Dim      HLSL Bind  Count\n"
              "// ------------------------------ ---------- ------- ----------- -------------- ------\n"
              "// cb                                cbuffer      NA          NA            cb0      1 \n"
              "//\n"
              "//\n"
              "//\n"
              "// Input signature:\n"
              "//\n"
              + signatureColumns +
              "// TEXCOORD                 0   xy          0     NONE   float   xy  \n"
              "//\n"
              "//\n"
              "// Output signature:\n"
              "//\n"
              + signatureColumns +
              "// SV_Target                0   xyzw        0   TARGET   float   xyzw\n"
              "//\n");
    EXPECT_TRUE(ok);
}

TEST(CommentHeader, WithoutReflectionTheGeneratorIsTheDisassembler) {
    const ByteBuffer c = container({{tagIsgn, signature(0, "", 0, 0, 0)},
                                    {tagOsgn, signature(0, "", 0, 0, 0)},
                                    {tagShex, words({0x00050050, 2})}});
    // With no RDEF chunk the buffer and binding sections are missing as well, and a signature of
    // no elements keeps its column titles above the "no Input" or "no Output" line.
    EXPECT_EQ(headerOf(c),
              "kept|//\n"
              "// Generated by Microsoft (R) D3D Shader Disassembler\n"
              "//\n"
              "//\n"
              "// Input signature:\n"
              "//\n"
              + signatureColumns +
              "// no Input\n"
              "//\n"
              "// Output signature:\n"
              "//\n"
              + signatureColumns +
              "// no Output\n");
}

TEST(CommentHeader, ChecksumMismatchAndFeatureNotes) {
    // The two features are bits of one flag word, and each bit set gives a line of its own under
    // the note.
    ByteBuffer c = container({{tagSfi0, words({featureDoubles | feature64Uavs, 0})},
                              {tagShex, words({0x00000050, 2})}});
    // Byte 4 is the first of the stored checksum. Flipping a bit there leaves all chunks intact,
    // so the header still prints, with the debug layer note added.
    c[4] ^= 1;
    const std::string text = headerOf(c);
    EXPECT_NE(text.find("//\n//\n// Note: SHADER WILL ONLY WORK WITH THE DEBUG SDK LAYER ENABLED.\n//\n//\n"
                        "// Note: shader requires additional functionality:\n"
                        "//       Double-precision floating point\n"
                        "//       64 UAV slots\n//\n//\n// Input signature:"),
              std::string::npos)
        << text;
}

TEST(CommentHeader, HullShaderTessellationTables) {
    // hs_5_0: dcl_input_control_point_count 4 is not shown; the output
    // count, domain, partitioning and output primitive are.
    const std::uint32_t hs = 0x00030050;
    // Seven words: version, length, and five one-word declarations with the opcode in the low
    // bits, their own length 1 from bit 24 and the value from bit 11. A count of 16 gives 16 << 11
    // = 0x8000, so that word is 0x01008094. The three values of 3 print as Quadrilateral, Odd
    // Fractional and Clockwise Triangles.
    const ByteBuffer program = words({hs, 7, 0x01000000 | 113, 0x01000000 | 148 | (16u << 11),
                                      0x01000000 | 149 | (3u << 11), 0x01000000 | 150 | (3u << 11),
                                      0x01000000 | 151 | (3u << 11)});
    // The tables belong to the statistics chunk's part of the header.
    const ByteBuffer c = container({{tagPcsg, signature(1, "SV_TessFactor", signatureQuadEdgeTessFactor, 1, 0xE)},
                                    {tagIsgn, signature(0, "", 0, 0, 0)},
                                    {tagOsgn, signature(1, "POS", 0, 0xF, 0)},
                                    {tagShex, program},
                                    {tagStat, words({7, 0})}});
    // The same chunks but for the statistics, so the missing tables can only come from that
    // chunk's absence.
    const ByteBuffer withoutStatistics =
        container({{tagPcsg, signature(1, "SV_TessFactor", signatureQuadEdgeTessFactor, 1, 0xE)},
                   {tagIsgn, signature(0, "", 0, 0, 0)},
                   {tagOsgn, signature(1, "POS", 0, 0xF, 0)},
                   {tagShex, program}});
    EXPECT_EQ(headerOf(withoutStatistics).find("Tessellation"), std::string::npos);
    const std::string text = headerOf(c);
    EXPECT_NE(text.find("// Patch Constant signature:\n//\n"), std::string::npos);
    // The patch constants of a hull shader are outputs, so rw 0xE means y, z and w are not
    // written, which leaves x of mask 1 as used.
    EXPECT_NE(text.find("// SV_TessFactor            0   x           0 QUADEDGE   float   x   \n"),
              std::string::npos);
    EXPECT_NE(text.find("// POS                      0   xyzw        0     NONE   float   xyzw\n//\n"
                        "// Tessellation Domain   # of control points\n"
                        "// -------------------- --------------------\n"
                        "// Quadrilateral                          16\n//\n"
                        "// Tessellation Output Primitive  Partitioning Type \n"
                        "// ------------------------------ ------------------\n"
                        "// Clockwise Triangles            Odd Fractional    \n//\n"),
              std::string::npos)
        << text;
}

TEST(CommentFooter, SlotsFromTheStatisticsChunk) {
    std::string with, without, shortStat;
    // The slot count is the first word of the chunk, 25 here.
    const ByteBuffer a = container({{tagStat, words({25, 3, 0})}});
    const ByteBuffer b = container({{tagShex, emptyPixelProgram}});
    // These braces hold two bytes, not two words: too short for the count, so the footer must say
    // 0 and not 7.
    const ByteBuffer c = container({{tagStat, {7, 0}}});
    printCommentFooter(a.data(), a.size(), with);
    printCommentFooter(b.data(), b.size(), without);
    printCommentFooter(c.data(), c.size(), shortStat);
    EXPECT_EQ(with, "// Approximately 25 instruction slots used\n");
    EXPECT_EQ(without, "// Approximately 0 instruction slots used\n");
    EXPECT_EQ(shortStat, "// Approximately 0 instruction slots used\n");
}

// One field of the sample RDEF overwritten with a value that points
// outside the chunk, wraps, loops or runs off its end.
struct Damage {
    const char* what;
    // A member pointer, because the position itself is known only once sampleRdef has run inside
    // the test.
    std::size_t RdefFields::*field;
    std::uint32_t value;  // kChunkEnd / kTail are resolved per chunk
};

constexpr std::uint32_t kChunkEnd = 0xFFFFFFF0u;  // replaced by the chunk size
constexpr std::uint32_t kTail = 0xFFFFFFF1u;      // replaced by the unterminated text
constexpr std::uint32_t kSelf = 0xFFFFFFF2u;      // replaced by the struct type itself

class DamagedRdef : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRdef, GivesFalseAndLeavesTheOutput) {
    RdefFields f{};
    ByteBuffer rdef = sampleRdef(f);
    std::uint32_t value = GetParam().value;
    // The chunk's size is the first offset outside it.
    if (value == kChunkEnd) value = std::uint32_t(rdef.size());
    if (value == kTail) value = f.endText;
    if (value == kSelf) value = f.typeAt;
    // The member access binds before .*, so this takes the position that the row's field has in f.
    // The damage is done before container() adds the checksum, which therefore matches, and the
    // failure comes from the chunk alone.
    writeLe32(rdef.data() + f.*GetParam().field, value);
    // The chunk after the RDEF starts with bytes that would end a string
    // or complete a table, so a read past the RDEF would go unnoticed.
    const ByteBuffer c = container({{tagRdef, rdef}, {tagStat, ByteBuffer(64, 0)}});
    bool ok = true;
    // Nothing may be added even when the damage lies late, as in a binding name, which the header
    // shows after the buffers.
    EXPECT_EQ(headerOf(c, &ok), "kept|");
    EXPECT_FALSE(ok);
}

// Some values are chosen to overflow 32-bit sums. A buffer entry has 24 bytes, and 0xFFFFFFFC + 24
// wraps to 0x14, which looks inside the chunk; 0x08000000 bindings of 32 bytes make exactly 2^32,
// which wraps to 0. The default value at kTail needs 16 bytes where 4 are left, and the
// self-referring struct would nest without end.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRdef,
    ::testing::Values(Damage{"creator past the end", &RdefFields::creatorOffset, kChunkEnd},
                      Damage{"creator without terminator", &RdefFields::creatorOffset, kTail},
                      Damage{"huge buffer count", &RdefFields::bufferCount, 0xFFFFFFFFu},
                      Damage{"buffer table wraps", &RdefFields::bufferOffset, 0xFFFFFFFCu},
                      Damage{"huge binding count", &RdefFields::bindCount, 0x08000000u},
                      Damage{"buffer name outside", &RdefFields::bufferName, kChunkEnd},
                      Damage{"variable table past the end", &RdefFields::variableOffset, kChunkEnd},
                      Damage{"huge variable count", &RdefFields::variableCount, 0x10000000u},
                      Damage{"variable name without terminator", &RdefFields::variableName, kTail},
                      Damage{"type outside", &RdefFields::typeOffset, kChunkEnd},
                      Damage{"default value runs past the end", &RdefFields::defaultOffset, kTail},
                      Damage{"member table outside", &RdefFields::memberOffset, 0x7FFFFFFFu},
                      Damage{"member type refers to its struct", &RdefFields::memberType, kSelf},
                      Damage{"binding name outside", &RdefFields::bindingName, 0xFFFFFFFFu}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and they must be
        // unique. Only spaces are replaced, so the text of a new row may hold no hyphen or comma.
        std::string name = info.param.what;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

// Here the whole chunk is given, as these are too small to need a sample with fields to overwrite.
struct DamagedChunk {
    // Tells the reader about the row only; the tests are named by index, since texts such as
    // "level-9" hold characters that a test name may not.
    const char* what;
    std::uint32_t tag;
    ByteBuffer data;
};

class DamagedOtherChunk : public ::testing::TestWithParam<DamagedChunk> {};

TEST_P(DamagedOtherChunk, GivesFalseAndLeavesTheOutput) {
    const ByteBuffer c = container({{GetParam().tag, GetParam().data}, {tagStat, ByteBuffer(64, 0)}});
    bool ok = true;
    EXPECT_EQ(headerOf(c, &ok), "kept|");
    EXPECT_FALSE(ok);
}

// Three signature elements from offset 8 need 8 + 3 * 24 = 80 bytes, but the first row has 32. In
// the second, 0xFFFFFFF8 + 24 wraps to 0x10. An element of a stream signature has a stream word
// more, 28 bytes, so it would end at 36 in a chunk of 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedOtherChunk,
    ::testing::Values(
        DamagedChunk{"signature count too large", tagIsgn, words({3, 8, 0, 0, 0, 3, 0, 0x0F0F})},
        DamagedChunk{"signature elements wrap", tagOsgn, words({1, 0xFFFFFFF8u})},
        DamagedChunk{"signature name outside", tagPcsg, words({1, 8, 0x1000, 0, 0, 3, 0, 0x0F0F})},
        DamagedChunk{"stream signature shorter than its element", tagOsg5, words({1, 8, 0, 0, 0, 0, 0, 0})},
        DamagedChunk{"level-9 table outside", tagAon9, words({0, 0xFFFF0200, 0, 0, 0xFFFF0001})},
        DamagedChunk{"level-9 bytecode outside", tagAon9, words({0, 0xFFFF0200, 0x100, 0x24, 0, 0, 0, 0, 0})},
        DamagedChunk{"class types outside", tagIfce, words({0, 2, 0, 0, 0, 0x4000, 0})},
        DamagedChunk{"class linkage header cut short", tagIfce, words({0, 0})}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CommentHeader, DamagedContainerTableGivesFalse) {
    ByteBuffer c = container({{tagShex, emptyPixelProgram}});
    bool ok = true;
    // Twenty bytes hold the magic and the checksum and end before the total size and the chunk
    // count.
    ByteBuffer shortContainer(c.begin(), c.begin() + 20);
    EXPECT_EQ(headerOf(shortContainer, &ok), "kept|");
    EXPECT_FALSE(ok);
    // 0x40000000 offsets of four bytes make 2^32, which is 0 in 32 bits, so a table size computed
    // that way would seem to fit.
    writeLe32(c.data() + containerChunkCountOffset, 0x40000000);
    EXPECT_EQ(headerOf(c, &ok), "kept|");
    EXPECT_FALSE(ok);
    // Built anew, because the count was overwritten above.
    c = container({{tagShex, emptyPixelProgram}});
    // The first offset slot follows the header directly. An offset equal to the container's size
    // leaves no room even for a tag.
    writeLe32(c.data() + containerHeaderSize, std::uint32_t(c.size()));  // chunk past the end
    EXPECT_EQ(headerOf(c, &ok), "kept|");
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace tpfasm

// Damaged containers, made from a hand-made one and from real ones: each
// reader gives its defined answer and never reads outside the buffer (the
// sanitizer build turns any such read into a failure).
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "format/fields.h"
#include "hostile_support.h"
#include "support/case_names.h"

namespace tpfasm::hostile {
namespace {

struct Damage {
    std::string name;
    std::function<void(ByteBuffer&, const Layout&)> apply;
    Expect answer;
};

std::size_t entry(std::uint32_t k) { return 32 + 4 * std::size_t(k); }

// Data offset of the first chunk tagged `tag`, if the container has one.
std::optional<std::size_t> chunkData(const ByteBuffer& c, const Layout& l, std::uint32_t tag) {
    for (std::uint32_t at : l.offsets)
        if (word(c, at) == tag) return at + 8;
    return std::nullopt;
}

// Sets data word `index` of every chunk tagged `tag` that is long enough.
void setChunkWord(ByteBuffer& c, const Layout& l, std::uint32_t tag, std::size_t index, std::uint32_t value) {
    for (std::uint32_t at : l.offsets)
        if (word(c, at) == tag && word(c, at + 4) >= 4 * (index + 1)) setWord(c, at + 8 + 4 * index, value);
}

std::uint32_t otherIndex(const Layout& l) {
    return l.shaderIndex + 1 < l.offsets.size() ? l.shaderIndex + 1 : 0;
}

const std::vector<Damage>& damages() {
    static const std::vector<Damage> table = {
        {"chunkCount_0", [](ByteBuffer& c, const Layout&) { setWord(c, 28, 0); }, Expect::refuse},
        // One chunk left: a container whose shader chunk is entry 0 stays
        // readable; any other loses its shader chunk.
        {"chunkCount_1", [](ByteBuffer& c, const Layout&) { setWord(c, 28, 1); }, Expect::either},
        {"chunkCount_huge", [](ByteBuffer& c, const Layout&) { setWord(c, 28, 0xFFFFFFFF); }, Expect::refuse},
        {"chunkCount_table_past_end",
         [](ByteBuffer& c, const Layout&) { setWord(c, 28, std::uint32_t((c.size() - 32) / 4 + 1)); },
         Expect::refuse},
        {"offset_past_end",
         [](ByteBuffer& c, const Layout& l) { setWord(c, entry(l.shaderIndex), std::uint32_t(c.size())); },
         Expect::refuse},
        {"offset_header_past_end",
         [](ByteBuffer& c, const Layout& l) { setWord(c, entry(l.shaderIndex), std::uint32_t(c.size() - 4)); },
         Expect::refuse},
        {"offset_wraps",
         [](ByteBuffer& c, const Layout& l) { setWord(c, entry(l.shaderIndex), 0xFFFFFFFC); }, Expect::refuse},
        {"other_offset_past_end",
         [](ByteBuffer& c, const Layout& l) { setWord(c, entry(otherIndex(l)), 0x7FFFFFF0); }, Expect::refuse},
        // The shader entry pointing at the container header: the "chunk"
        // there is tagged DXBC, so no shader chunk is left.
        {"offset_into_header", [](ByteBuffer& c, const Layout& l) { setWord(c, entry(l.shaderIndex), 0); },
         Expect::either},
        {"other_offset_into_header",
         [](ByteBuffer& c, const Layout& l) { setWord(c, entry(otherIndex(l)), 8); }, Expect::either},
        {"offset_into_offset_table",
         [](ByteBuffer& c, const Layout& l) { setWord(c, entry(l.shaderIndex), 32); }, Expect::either},
        {"offsets_overlap_same_chunk",
         [](ByteBuffer& c, const Layout& l) { setWord(c, entry(otherIndex(l)), std::uint32_t(l.shaderHeader)); },
         Expect::either},
        {"chunk_inside_shader_data",
         [](ByteBuffer& c, const Layout& l) {
             setWord(c, entry(otherIndex(l)), std::uint32_t(l.programOffset + 4));
         },
         Expect::either},
        {"shader_chunk_covers_next",
         [](ByteBuffer& c, const Layout& l) {
             setWord(c, l.shaderHeader + 4, std::uint32_t(c.size() - l.programOffset));
         },
         Expect::either},
        {"chunkSize_past_end",
         [](ByteBuffer& c, const Layout& l) {
             setWord(c, l.shaderHeader + 4, std::uint32_t(c.size() - l.programOffset + 4));
         },
         Expect::refuse},
        {"chunkSize_huge", [](ByteBuffer& c, const Layout& l) { setWord(c, l.shaderHeader + 4, 0xFFFFFFF8); },
         Expect::refuse},
        {"lengthToken_0", [](ByteBuffer& c, const Layout& l) { setWord(c, l.programOffset + 4, 0); },
         Expect::either},
        {"lengthToken_1", [](ByteBuffer& c, const Layout& l) { setWord(c, l.programOffset + 4, 1); },
         Expect::either},
        {"lengthToken_past_chunk",
         [](ByteBuffer& c, const Layout& l) {
             setWord(c, l.programOffset + 4, std::uint32_t(l.programWords + 1));
         },
         Expect::either},
        {"lengthToken_huge", [](ByteBuffer& c, const Layout& l) { setWord(c, l.programOffset + 4, 0xFFFFFFFF); },
         Expect::either},
        {"chunkSize_below_program",
         [](ByteBuffer& c, const Layout& l) { setWord(c, l.shaderHeader + 4, 4); }, Expect::either},
        {"chunkSize_unaligned",
         [](ByteBuffer& c, const Layout& l) {
             setWord(c, l.shaderHeader + 4, std::uint32_t(4 * l.programWords - 1));
         },
         Expect::either},
        // Every instruction after the version and length words claims a
        // length of 0 tokens.
        {"instruction_length_0",
         [](ByteBuffer& c, const Layout& l) {
             for (std::size_t i = 2; i < l.programWords; ++i) {
                 std::size_t at = l.programOffset + 4 * i;
                 setWord(c, at, word(c, at) & 0x80FFFFFFu);
             }
         },
         Expect::either},
        {"first_instruction_length_0",
         [](ByteBuffer& c, const Layout& l) {
             std::size_t at = l.programOffset + 8;
             setWord(c, at, word(c, at) & 0x80FFFFFFu);
         },
         Expect::either},
        {"instruction_length_past_chunk",
         [](ByteBuffer& c, const Layout& l) {
             std::size_t at = l.programOffset + 4 * (l.programWords - 1);
             setWord(c, at, (word(c, at) & 0x80FFFFFFu) | 0x7F000000u);
         },
         Expect::either},
        // A custom-data block (an immediate constant buffer) whose length
        // word runs past the chunk, in the first and in the last place.
        {"custom_data_length_past_chunk",
         [](ByteBuffer& c, const Layout& l) {
             setWord(c, l.programOffset + 8, 0x00001835);
             setWord(c, l.programOffset + 12, std::uint32_t(l.programWords + 100));
         },
         Expect::either},
        {"custom_data_length_huge",
         [](ByteBuffer& c, const Layout& l) {
             setWord(c, l.programOffset + 8, 0x00001835);
             setWord(c, l.programOffset + 12, 0xFFFFFFFF);
         },
         Expect::either},
        {"custom_data_at_program_end",
         [](ByteBuffer& c, const Layout& l) {
             setWord(c, l.programOffset + 4 * (l.programWords - 1), 0x00001835);
         },
         Expect::either},
        {"custom_data_length_0_and_1",
         [](ByteBuffer& c, const Layout& l) {
             setWord(c, l.programOffset + 8, 0x00001835);
             setWord(c, l.programOffset + 12, 1);
         },
         Expect::either},
        // Another format behind a right-looking header: the program chunk
        // of a later compiler, which no reader here understands.
        {"other_format_DXIL",
         [](ByteBuffer& c, const Layout& l) { setWord(c, l.shaderHeader, format::fourcc('D', 'X', 'I', 'L')); },
         Expect::refuse},
        // Without the container magic the bytes are another kind of file.
        {"other_format_tag_and_model",
         [](ByteBuffer& c, const Layout& l) {
             setWord(c, 0, format::fourcc('R', 'I', 'F', 'F'));
             setWord(c, l.programOffset, 0x00000060);  // ps_6_0
         },
         Expect::refuse},
        {"magic_junk", [](ByteBuffer& c, const Layout&) { setWord(c, 0, format::fourcc('J', 'U', 'N', 'K')); },
         Expect::refuse},
        // Reflection chunks that the comment header reads: counts and
        // offsets that point far outside their chunk.
        {"rdef_counts_huge",
         [](ByteBuffer& c, const Layout& l) {
             setChunkWord(c, l, format::tagRdef, 0, 0xFFFFFFFF);
             setChunkWord(c, l, format::tagRdef, 2, 0xFFFFFFFF);
         },
         Expect::either},
        {"rdef_offsets_past_chunk",
         [](ByteBuffer& c, const Layout& l) {
             setChunkWord(c, l, format::tagRdef, 1, 0xFFFFFFF0);
             setChunkWord(c, l, format::tagRdef, 3, 0xFFFFFFF0);
             setChunkWord(c, l, format::tagRdef, 6, 0xFFFFFFF0);  // creator string
         },
         Expect::either},
        {"rdef_first_buffer_points_past_chunk",
         [](ByteBuffer& c, const Layout& l) {
             auto rdef = chunkData(c, l, format::tagRdef);
             if (!rdef || word(c, *rdef - 4) < 8) return;
             std::uint32_t buffers = word(c, *rdef + 4);
             if (buffers + 24ull <= word(c, *rdef - 4)) {
                 setWord(c, *rdef + buffers, 0xFFFFFF00);       // name offset
                 setWord(c, *rdef + buffers + 4, 0x7FFFFFFF);   // variable count
                 setWord(c, *rdef + buffers + 8, 0xFFFFFF00);   // variable offset
             }
         },
         Expect::either},
        {"signature_count_huge",
         [](ByteBuffer& c, const Layout& l) {
             for (std::uint32_t tag : {format::tagIsgn, format::tagOsgn, format::tagPcsg, format::tagIsg1,
                                       format::tagOsg1, format::tagOsg5})
                 setChunkWord(c, l, tag, 0, 0x7FFFFFFF);
         },
         Expect::either},
        {"signature_name_past_chunk",
         [](ByteBuffer& c, const Layout& l) {
             for (std::uint32_t tag : {format::tagIsgn, format::tagOsgn, format::tagOsg5})
                 setChunkWord(c, l, tag, 2, 0xFFFFFFF0);
         },
         Expect::either},
        {"stat_cut_short",
         [](ByteBuffer& c, const Layout& l) {
             for (std::uint32_t at : l.offsets)
                 if (word(c, at) == format::tagStat) setWord(c, at + 4, 4);
         },
         Expect::either},
        {"totalSize_wrong", [](ByteBuffer& c, const Layout&) { setWord(c, 24, 0xFFFFFFFF); }, Expect::either},
        {"checksum_wrong", [](ByteBuffer& c, const Layout&) { setWord(c, 4, word(c, 4) ^ 1); }, Expect::either},
        {"all_0xFF_after_header",
         [](ByteBuffer& c, const Layout&) { std::fill(c.begin() + 32, c.end(), 0xFF); }, Expect::refuse},
    };
    return table;
}

struct Case {
    std::string base;
    std::size_t damage;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.base << " " << damages()[c.damage].name; }

class HostileContainer : public ::testing::TestWithParam<Case> {};

// A copy of exactly the damaged bytes, so that a read one past the end
// leaves the allocation and the sanitizer sees it.
ByteBuffer exact(const ByteBuffer& b, std::size_t length) {
    return ByteBuffer(b.begin(), b.begin() + std::ptrdiff_t(length));
}

TEST_P(HostileContainer, GivesTheDefinedAnswer) {
    auto base = loadBase(GetParam().base);
    ASSERT_TRUE(base) << "no base container " << GetParam().base;
    auto layout = readLayout(*base);
    ASSERT_TRUE(layout) << "base container unreadable";
    const Damage& d = damages()[GetParam().damage];
    ByteBuffer c = exact(*base, base->size());
    d.apply(c, *layout);
    EXPECT_EQ(checkRebuild(c, d.answer), "");
    EXPECT_EQ(checkDisassembleAndCheck(c, d.answer), "");
    EXPECT_EQ(checkDisassembleShader(c, d.answer), "");
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const auto& b : baseNames())
        for (std::size_t i = 0; i < damages().size(); ++i) cases.push_back({b, i});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileContainer, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return info.param.base + "_" + damages()[info.param.damage].name; });

class TruncatedContainer : public ::testing::TestWithParam<std::string> {};

// Cut at every byte: everything shorter than the end of the last chunk is
// refused by all three readers.
TEST_P(TruncatedContainer, IsRefusedAtEveryByte) {
    auto base = loadBase(GetParam());
    ASSERT_TRUE(base) << "no base container " << GetParam();
    auto layout = readLayout(*base);
    ASSERT_TRUE(layout);
    for (std::size_t n = 0; n < base->size(); ++n) {
        ByteBuffer c = exact(*base, n);
        Expect expect = n < layout->end ? Expect::refuse : Expect::either;
        std::string rebuild = checkRebuild(c, expect);
        std::string check = checkDisassembleAndCheck(c, expect);
        std::string dis = checkDisassembleShader(c, expect);
        if (!rebuild.empty() || !check.empty() || !dis.empty()) {
            ADD_FAILURE() << "cut to " << n << " of " << base->size() << " bytes: " << rebuild << " | "
                          << check << " | " << dis;
            return;  // one cut is enough to show the fault
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TruncatedContainer, ::testing::ValuesIn(baseNames()),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c); }));

// The intact bases are accepted by everyone, so the refusals above mean
// something.
TEST(IntactContainer, IsAcceptedByEveryReader) {
    for (const auto& name : baseNames()) {
        auto base = loadBase(name);
        if (!base) continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(checkRebuild(*base, Expect::accept), "");
        EXPECT_EQ(checkDisassembleAndCheck(*base, Expect::accept), "");
        EXPECT_EQ(checkDisassembleShader(*base, Expect::accept), "");
    }
}

}  // namespace
}  // namespace tpfasm::hostile

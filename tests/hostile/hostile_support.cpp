/*
 * Builds intact shader containers and judges how the rebuild and the two disassembly entry points
 * answer them or damaged versions. Containers are plain byte buffers: a 32-byte header, a table of
 * chunk offsets, then chunks with an 8-byte header each. A test picks a name from baseNames, gets
 * the bytes through loadBase, finds places to damage with readLayout and edits them with setWord.
 * After an edit from byte 20 onward, restoreChecksum has to run last if the damage is to be met
 * behind a matching checksum. The check functions then return an empty string or the first broken
 * promise.
 */
#include "hostile_support.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

#include "check/check_line.h"
#include "check/disassemble_and_check.h"
#include "container/checksum.h"
#include "rebuild/rebuild.h"
#include "disassembler/disassemble.h"
#include "format/fields.h"
#include "support/corpus.h"
#include "support/demo_shaders.h"

namespace tpfasm::hostile {

// Neither accessor checks bounds: the caller makes sure that at + 4 does not exceed b.size().
std::uint32_t word(const ByteBuffer& b, std::size_t at) { return format::readLe32(b.data() + at); }
void setWord(ByteBuffer& b, std::size_t at, std::uint32_t value) { format::writeLe32(b.data() + at, value); }

// The four checksum words lie at bytes 4 to 19, outside the summed range, so storing them does not
// change the sum. The container needs at least 20 bytes, or the subtraction wraps.
void restoreChecksum(ByteBuffer& c) {
    auto sum = computeContainerChecksum(c.data() + 20, std::uint32_t(c.size() - 20));
    for (std::size_t i = 0; i < 4; ++i) setWord(c, 4 + 4 * i, sum[i]);
}

std::optional<Layout> readLayout(const ByteBuffer& c) {
    if (c.size() < 32) return std::nullopt;
    Layout l;
    std::uint32_t count = word(c, 28);
    // 4ull makes the sum 64-bit: a count of 0x40000000 would otherwise wrap to a table of 0 bytes
    // and pass.
    if (count == 0 || 32 + 4ull * count > c.size()) return std::nullopt;
    bool found = false;
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint32_t at = word(c, 32 + 4 * k);
        if (at + 8ull > c.size()) return std::nullopt;
        // Also summed in 64 bits, so a chunk size near 0xFFFFFFFF can't wrap back inside the
        // container.
        std::uint64_t dataEnd = at + 8ull + word(c, at + 4);
        if (dataEnd > c.size()) return std::nullopt;
        l.offsets.push_back(at);
        // The table need not list chunks in file order, so the end is the furthest one seen, not
        // that of the last entry.
        l.end = std::max<std::size_t>(l.end, dataEnd);
        std::uint32_t tag = word(c, at);
        // With several program chunks the last one in the table wins.
        if (tag == format::tagShex || tag == format::tagShdr) {
            found = true;
            l.shaderIndex = k;
            l.shaderHeader = at;
            l.programOffset = at + 8;
            // Rounds down: one to three odd bytes at the end of the chunk are not counted as a
            // word.
            l.programWords = word(c, at + 4) / 4;
        }
    }
    // A program needs at least its version word and its length word.
    if (!found || l.programWords < 2) return std::nullopt;
    return l;
}

ByteBuffer makeHandmadeContainer() {
    // The length word counts the whole program, itself and the version word included: 1 + 1 + 1 +
    // 3 + 4 + 4 + 1 = 15. An instruction's top byte is its own length in words, as 0x08 for the
    // eight of mov, so both must follow any change here.
    const TokenList program = {
        0x00000050,                                      // ps_5_0
        15,                                              // program length
        0x0100086A,                                      // dcl_globalFlags refactoringAllowed
        0x03000065, 0x001020F2, 0x00000000,              // dcl_output o0.xyzw
        0x08000036, 0x001020F2, 0x00000000, 0x00004002,  // mov o0.xyzw, l(1, 0, 0, 1)
        0x3F800000, 0x00000000, 0x00000000, 0x3F800000,
        0x0100003E,                                      // ret
    };
    return makeContainerOf({
        {format::tagIsgn, wordBytes({0, 8})},  // no elements; the element table would start at 8
        {format::tagOsgn, wordBytes({0, 8})},
        {format::tagShex, wordBytes(program)},
        {format::tagStat, wordBytes(TokenList(37, 0))},
    });
}

ByteBuffer wordBytes(const TokenList& words) {
    ByteBuffer bytes(4 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i) setWord(bytes, 4 * i, words[i]);
    return bytes;
}

ByteBuffer makeContainerOf(const std::vector<TaggedChunk>& chunks) {
    ByteBuffer c(32 + 4 * chunks.size(), 0);
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        // The current size is where this chunk will start, so the entry is written before the
        // buffer grows. With four chunks the table ends at 48; a first chunk with 8 data bytes
        // fills 48 to 63 and the second starts at 64. No padding is added between chunks.
        setWord(c, 32 + 4 * k, std::uint32_t(c.size()));
        std::size_t at = c.size();
        c.resize(at + 8);
        setWord(c, at, chunks[k].tag);
        setWord(c, at + 4, std::uint32_t(chunks[k].data.size()));
        c.insert(c.end(), chunks[k].data.begin(), chunks[k].data.end());
    }
    setWord(c, 0, format::fourcc('D', 'X', 'B', 'C'));
    setWord(c, 20, 1);
    setWord(c, 24, std::uint32_t(c.size()));
    setWord(c, 28, std::uint32_t(chunks.size()));
    // Last, because the sum covers the size and count fields just written as well as the chunks.
    restoreChecksum(c);
    return c;
}

// Kept in step by hand with the program in makeHandmadeContainer: a change to one needs the same
// change in the other.
std::string handmadeText() {
    return "ps_5_0\n"
           "dcl_globalFlags refactoringAllowed\n"
           "dcl_output o0.xyzw\n"
           "mov o0.xyzw, l(1.000000,0,0,1.000000)\n"
           "ret\n";
}

std::vector<NamedContainer> corpusContainers() {
    std::vector<NamedContainer> result;
    auto root = testing::corpusRoot();
    if (!root) return result;
    // The smallest container of each kind keeps the every-byte tables fast.
    struct Kind {
        std::string label;
        bool (*fits)(const testing::CorpusEntry&);
    };
    // The first two kinds take only entries without notes; the hull and compute kinds accept
    // entries with notes too.
    const std::vector<Kind> kinds = {
        {"sm4_ps", [](const testing::CorpusEntry& e) { return e.model == "ps_4_0" && e.notes.empty(); }},
        {"sm5_vs", [](const testing::CorpusEntry& e) { return e.model == "vs_5_0" && e.notes.empty(); }},
        {"level9", [](const testing::CorpusEntry& e) { return e.hasNote("level9"); }},
        {"sm5_hs", [](const testing::CorpusEntry& e) { return e.model == "hs_5_0"; }},
        {"sm5_cs", [](const testing::CorpusEntry& e) { return e.model == "cs_5_0"; }},
    };
    auto entries = testing::readManifest(*root);
    for (const Kind& kind : kinds) {
        std::optional<std::filesystem::path> best;
        std::uintmax_t bestSize = 0;
        for (const auto& e : entries) {
            if (!kind.fits(e)) continue;
            auto path = *root / (e.name + ".bin");
            std::error_code ec;
            auto size = std::filesystem::file_size(path, ec);
            // Files that can't be sized or are under 200 bytes are passed over, so a missing file
            // costs a candidate, not the run.
            if (ec || size < 200) continue;
            // The strict comparison keeps the earlier manifest entry when sizes are equal, so the
            // choice is repeatable.
            if (!best || size < bestSize) best = path, bestSize = size;
        }
        if (!best) continue;
        std::string text = testing::readFileText(*best);
        result.push_back({kind.label, ByteBuffer(text.begin(), text.end())});
    }
    return result;
}

namespace {

// The demo's shaders as bases, named by the text each was made from:
// "demo_textured_ps" for source/textured_ps.asm.
std::string demoBaseName(const testing::DemoShader& shader) {
    std::string stem = std::filesystem::path(shader.source).stem().string();
    return "demo_" + stem;
}

}  // namespace

std::vector<std::string> baseNames() {
    std::vector<std::string> names = {"handmade"};
    for (const auto& shader : testing::demoShaders()) names.push_back(demoBaseName(shader));
    // The corpus kinds, when the corpus is there: more chunks to damage.
    static const std::vector<NamedContainer> corpus = corpusContainers();
    for (const auto& c : corpus) names.push_back(c.name);
    return names;
}

std::optional<ByteBuffer> loadBase(const std::string& name) {
    if (name == "handmade") return makeHandmadeContainer();
    // Matched by the name derived from the source path, but read by the shader's own name.
    for (const auto& shader : testing::demoShaders())
        if (demoBaseName(shader) == name) return testing::readDemoShader(shader.name);
    static const std::vector<NamedContainer> corpus = corpusContainers();
    for (const auto& c : corpus)
        if (c.name == name) return c.bytes;
    return std::nullopt;
}

// The text is a minimal program, since the answer hinges on the container. A refusal counts only
// as std::invalid_argument with the exact message; that handler comes first because std::exception
// would catch it as well.
std::string checkRebuild(const ByteBuffer& container, Expect expect) {
    const std::string text = "ps_5_0\nret\n";
    ByteBuffer result;
    try {
        result = rebuildShaderChunk(ByteBuffer(text.begin(), text.end()), container);
    } catch (const std::invalid_argument& e) {
        if (std::string(e.what()) != "assembler: Bad shader binary")
            return std::string("rebuild raised another message: ") + e.what();
        return expect == Expect::accept ? "rebuild refused an intact container" : "";
    } catch (const std::exception& e) {
        return std::string("rebuild raised another kind of error: ") + e.what();
    }
    if (expect == Expect::refuse) return "rebuild accepted a container it must refuse";
    // Must precede the reads below: word 24 needs 28 bytes, and size - 20 would wrap on a shorter
    // result.
    if (result.size() < 32) return "rebuild returned a container without header";
    if (word(result, 24) != result.size()) return "rebuild returned a wrong totalSize";
    auto sum = computeContainerChecksum(result.data() + 20, std::uint32_t(result.size() - 20));
    for (std::size_t i = 0; i < 4; ++i)
        if (word(result, 4 + 4 * i) != sum[i]) return "rebuild returned a wrong checksum";
    return "";
}

std::string checkDisassembleAndCheck(const ByteBuffer& container, Expect expect) {
    // Output filled beforehand shows whether a failing call wrote to it, which an empty buffer
    // would hide if the call merely cleared it.
    const ByteBuffer sentinel = {'k', 'e', 'p', 't'};
    ByteBuffer out = sentinel;
    std::int32_t status = disassembleAndCheck(container, out);
    // Emptied on every call, so entries don't pile up over the many containers of a table.
    encodingLog().clear();
    // Decided before `expect` is looked at: a zero chunk count must give 1 even where a refusal is
    // expected. The size test keeps the read at 28 in bounds.
    bool noChunks = container.size() >= 32 && word(container, 28) == 0;
    if (noChunks) return status == 1 && out == sentinel ? "" : "chunkCount 0 did not give 1";
    if (status == 1) return "status 1 for a container that declares chunks";
    if (status < 0) {
        if (out != sentinel) return "output touched on failure";
        return expect == Expect::accept ? "disassembleAndCheck refused an intact container" : "";
    }
    if (status != 0) return "status " + std::to_string(status);
    if (expect == Expect::refuse) return "disassembleAndCheck succeeded on a container it must refuse";
    // Empty text passes here and fails below only for an intact container.
    if (!out.empty() && out.back() != '\n') return "text not ended by a line feed";
    if (expect == Expect::accept && out.empty()) return "no text for an intact container";
    return "";
}

// Status 1 has no meaning here, so any positive status is a failure. On success the text itself is
// not examined.
std::string checkDisassembleShader(const ByteBuffer& container, Expect expect) {
    const std::string sentinel = "kept";
    std::string text = sentinel;
    std::int32_t status = disassembleShader(container.data(), container.size(),
                                            disassembleEnableDefaultValuePrints, text);
    if (status < 0) {
        if (text != sentinel) return "text touched on failure";
        return expect == Expect::accept ? "disassembleShader refused an intact container" : "";
    }
    if (status != 0) return "status " + std::to_string(status);
    if (expect == Expect::refuse) return "disassembleShader succeeded on a container it must refuse";
    return "";
}

std::filesystem::path freshTestFolder(const std::string& kind) {
    // Needs a running test: current_test_info() is null outside one.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("tpfasm-hostile-" + kind + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
         std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir);
    // A parameterized test's name holds a slash, as in Name/0, which adds a folder level;
    // create_directories makes the parents too.
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace tpfasm::hostile

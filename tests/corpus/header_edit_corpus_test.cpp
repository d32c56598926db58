// Real listings with an edited header table, assembled against their own
// containers as a user assembles an edit: the chunk of the edited table is
// rebuilt and reads back as the edited table, with every entry the edit
// did not touch keeping the container's values (the fields the listing
// does not print too); every other chunk keeps its bytes. Two edits: the
// last output row that is no system value renamed, and a texture binding
// added to the resource bindings. The counts may only grow
// (header_edits.txt).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "assembler/header_tables.h"
#include "base/split_lines.h"
#include "check/assemble_checked.h"
#include "container/container_view.h"
#include "disassembler/comment_header.h"
#include "disassembler/disassemble.h"
#include "disassembler/reflection_chunks.h"
#include "disassembler/reflection_rdef.h"
#include "disassembler/reflection_signature.h"
#include "format/fields.h"
#include "format/reflection_values.h"
#include "rebuild/build_container.h"
#include "rebuild/merge_reflection.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

using testing::CorpusEntry;

std::string joined(const LineList& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The rows of the table under `title`: from the line after its dashes to
// the first bare "//"; npos when there is no such table.
struct TableRows {
    std::size_t first = std::string::npos, end = std::string::npos;
};

TableRows tableRows(const LineList& lines, const std::string& title) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k] != title) continue;
        std::size_t dashes = k + 1;
        while (dashes < lines.size() && !lines[dashes].starts_with("// ---")) {
            if (!lines[dashes].starts_with("//")) return {};
            ++dashes;
        }
        std::size_t end = dashes + 1;
        while (end < lines.size() && lines[end].starts_with("// ")) ++end;
        return {dashes + 1, end};
    }
    return {};
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    for (const HeaderWord& w : headerWords(line, 3)) words.emplace_back(w.text);
    return words;
}

bool sameElement(const format::SignatureElement& a, const format::SignatureElement& b) {
    return a.stream == b.stream && a.name == b.name && a.semanticIndex == b.semanticIndex &&
           a.systemValue == b.systemValue && a.componentType == b.componentType &&
           a.registerIndex == b.registerIndex && a.mask == b.mask && a.readWriteMask == b.readWriteMask &&
           a.minPrecision == b.minPrecision;
}

// The chunks of a container by tag, their data as bytes.
std::map<std::uint32_t, std::vector<std::uint8_t>> chunkMap(const ByteBuffer& container) {
    std::map<std::uint32_t, std::vector<std::uint8_t>> chunks;
    const auto count = readChunkCount(container);
    for (std::uint32_t k = 0; count && k < *count; ++k) {
        if (const auto span = readChunk(container, k))
            chunks[span->tag].assign(container.begin() + std::ptrdiff_t(span->dataOffset),
                                     container.begin() + std::ptrdiff_t(span->dataOffset + span->dataSize));
    }
    return chunks;
}

// Every chunk but `edited` keeps the reference's bytes, and `edited` is
// the one chunk rebuilt.
bool othersKept(const ByteBuffer& reference, const CheckedAssembly& result, std::uint32_t edited) {
    const auto was = chunkMap(reference), now = chunkMap(result.container);
    if (was.size() != now.size()) return false;
    for (const auto& [tag, data] : was) {
        if (tag != edited && (!now.count(tag) || now.at(tag) != data)) return false;
    }
    return result.rebuiltChunks == std::vector<std::string>{format::tagText(edited)} && now.at(edited) != was.at(edited);
}

// The comment header our disassembler prints for a container, with its
// shader-model line (the header read from it holds views into it).
std::string printedHeader(const ByteBuffer& container, const std::string& modelLine) {
    std::string text;
    printCommentHeader(container.data(), container.size(), disassembleEnableDefaultValuePrints, text);
    return text + modelLine + "\n";
}

std::string modelLineOf(const LineList& lines) {
    for (const std::string& line : lines) {
        if (!line.empty() && !line.starts_with("//") && line[0] != ' ') return line;
    }
    return "";
}

std::optional<CheckedAssembly> assembledWithoutErrors(const std::string& text, const ByteBuffer& container) {
    CheckedAssembly result = assembleChecked(prepareToolText(ByteBuffer(text.begin(), text.end())), container);
    if (result.hasErrors()) return std::nullopt;
    return result;
}

struct Figures {
    std::map<std::string, int> counts;
    void add(const std::string& key, bool yes = true) { counts[key] += yes ? 1 : 0; }
};

// The last output row that is no system value renamed: the output chunk
// is the reference's but for that element's name.
void renameOutput(const std::string& name, const LineList& lines, const ByteBuffer& container, Figures& f) {
    const TableRows rows = tableRows(lines, "// Output signature:");
    std::size_t row = std::string::npos;
    for (std::size_t k = rows.first; rows.first != std::string::npos && k < rows.end; ++k) {
        const auto words = wordsOf(lines[k]);
        if (words.size() > 2 && !words[0].starts_with("SV_") && !words[0].starts_with("sv_")) row = k;
    }
    if (row == std::string::npos) return;
    LineList edited = lines;
    // A geometry shader's "m1:NAME" keeps its stream.
    std::string old = wordsOf(edited[row])[0];
    if (const std::size_t colon = old.find(':'); old.starts_with('m') && colon != std::string::npos)
        old = old.substr(colon + 1);
    edited[row].replace(edited[row].find(old), old.size(), "EDITED");
    f.add("rename_output_tried");
    const auto result = assembledWithoutErrors(joined(edited), container);
    ContainerChunks was, now;
    if (!result || !was.read(container.data(), container.size()) ||
        !now.read(result->container.data(), result->container.size()))
        return;
    const auto oldChunk = findSignatureChunk(was, outputSignature), newChunk = findSignatureChunk(now, outputSignature);
    std::vector<format::SignatureElement> before, after;
    if (!oldChunk || !newChunk || !readSignature(oldChunk->bytes, oldChunk->tag, before) ||
        !readSignature(newChunk->bytes, newChunk->tag, after) || before.size() != after.size())
        return;
    const std::size_t element = [&] {
        std::size_t k = 0;
        for (std::size_t r = rows.first; r < row; ++r) k += wordsOf(lines[r]).size() > 2;
        return k;
    }();
    bool same = othersKept(container, *result, oldChunk->tag);
    for (std::size_t k = 0; k < before.size(); ++k) {
        format::SignatureElement expected = before[k];
        if (k == element) expected.name = "EDITED";
        same = same && sameElement(expected, after[k]);
    }
    EXPECT_TRUE(same) << name << ": the renamed output row";
    f.add("rename_output_rebuilt", same);
}

// A texture binding added at the first free slot after the others: the
// resource definitions are the reference's values and that binding.
void addBinding(const std::string& name, const LineList& lines, const ByteBuffer& container, Figures& f) {
    const TableRows rows = tableRows(lines, "// Resource Bindings:");
    if (rows.first == std::string::npos || rows.first < 2) return;
    // The columns of the newest releases, with the range ID of model 5.1.
    const std::string& columns = lines[rows.first - 2];
    const bool ranged = columns.find(" ID ") != std::string::npos;
    if (!columns.ends_with("HLSL Bind  Count")) return;
    std::uint32_t slot = 0, id = 0;
    const std::string text = joined(lines);
    const ListingHeader header = readListingHeader(text);
    for (const format::RdefBinding& b : header.bindings) {
        if (b.kind != format::bindTexture) continue;
        if (b.space == 0 && b.bindCount != 0) slot = std::max(slot, b.bindPoint + b.bindCount);
        id = std::max(id, b.rangeId + 1);
    }
    char row[160];
    if (ranged)
        std::snprintf(row, sizeof row, "// %-30s %10s %7s %11s %7s %14s %6s ", "edited_texture", "texture", "float4",
                      "2d", ("T" + std::to_string(id)).c_str(), ("t" + std::to_string(slot)).c_str(), "1");
    else
        std::snprintf(row, sizeof row, "// %-30s %10s %7s %11s %14s %6s ", "edited_texture", "texture", "float4", "2d",
                      ("t" + std::to_string(slot)).c_str(), "1");
    LineList edited = lines;
    edited.insert(edited.begin() + std::ptrdiff_t(rows.end), row);
    f.add("add_binding_tried");
    const auto result = assembledWithoutErrors(joined(edited), container);
    ContainerChunks was, now;
    if (!result || !was.read(container.data(), container.size()) ||
        !now.read(result->container.data(), result->container.size()))
        return;
    const auto oldChunk = was.find(format::tagRdef), newChunk = now.find(format::tagRdef);
    ResourceDefinitions before, after;
    if (!oldChunk || !newChunk || !readResourceDefinitions(*oldChunk, before) ||
        !readResourceDefinitions(*newChunk, after) || after.bindings.size() != before.bindings.size() + 1)
        return;
    // The new binding as the edit wrote it, the rest the reference's.
    const ReflectionBinding added = after.bindings.back();
    after.bindings.pop_back();
    bool same = othersKept(container, *result, format::tagRdef) && added.name == "edited_texture" &&
                added.kind == format::bindTexture && added.bindPoint == slot && added.bindCount == 1 &&
                format::writeRdefChunk(rdefValuesOf(before)) == format::writeRdefChunk(rdefValuesOf(after));
    // And what the header prints for it is the edited table.
    const std::string model = modelLineOf(lines);
    const std::string printed = printedHeader(result->container, model), editedText = joined(edited);
    same = same && format::writeRdefChunk(headerResourceDefinitions(readListingHeader(printed))) ==
                       format::writeRdefChunk(headerResourceDefinitions(readListingHeader(editedText)));
    EXPECT_TRUE(same) << name << ": the added texture binding";
    f.add("add_binding_rebuilt", same);
}

void measure(const testing::Corpus& corpus) {
    const auto root = testing::corpusRoot(corpus);
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage(corpus);
    Figures f;
    for (const CorpusEntry& entry : testing::readManifest(*root)) {
        // Effect listings carry the effect file's header, not the shader's.
        if (entry.hasNote("effect-listing")) continue;
        const auto asmPath = *root / (entry.name + ".asm");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(asmPath, ec)) continue;
        const LineList lines = splitLines(testing::readFileText(asmPath));
        const std::string bin = testing::readFileText(*root / (entry.name + ".bin"));
        const ByteBuffer container(bin.begin(), bin.end());
        f.add("listings");
        renameOutput(entry.name, lines, container, f);
        addBinding(entry.name, lines, container, f);
    }
    std::printf("header edits:");
    for (const auto& [key, count] : f.counts) std::printf(" %s %d", key.c_str(), count);
    std::printf("\n");
    const auto baseline = testing::readBaselineCounts(corpus, "header_edits.txt");
    EXPECT_FALSE(baseline.empty()) << "no committed baseline";
    for (const auto& [key, count] : baseline) EXPECT_GE(f.counts[key], count) << key;
}

TEST(HeaderEditCorpus, AnEditedTableRebuildsItsChunkAlone) { measure(testing::mainCorpus); }

TEST(HeaderEditCorpusSm51, AnEditedTableRebuildsItsChunkAlone) { measure(testing::sm51Corpus); }

}  // namespace
}  // namespace tpfasm

/*
 * Compares a listing's header with the header our disassembler prints for the reference container,
 * and builds new chunks only where the two differ. Both headers go through readListingHeader and
 * the same chunk writers, so details the listing never shows do not count as edits. Signature
 * tables and resource definitions are followed from the header alone, the statistics from the old
 * and the new program. What cannot be followed becomes a problem or a kept note tied to a line of
 * the text, and no chunk. A reference that does not read gives an empty result, not an exception
 * from shaderProgramWords.
 */
#include "rebuild/follow_header.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "disassembler/comment_header.h"
#include "disassembler/disassemble.h"
#include "disassembler/print_program.h"
#include "disassembler/reflection_chunks.h"
#include "disassembler/reflection_rdef.h"
#include "disassembler/reflection_signature.h"
#include "format/container_layout.h"
#include "format/fields.h"
#include "format/statistics_chunk.h"
#include "rebuild/build_container.h"
#include "rebuild/merge_reflection.h"
#include "rebuild/program_diff.h"

namespace tpfasm {

namespace {

using namespace format;

// Indexed by int(role), so the order must stay that of the SignatureRole values.
constexpr const char* roleNames[] = {"patch-constant", "input", "output"};

// Whole words only: a chunk of 10 bytes gives 2 words and its last 2 bytes are left out.
std::vector<std::uint32_t> wordsOf(const ChunkBytes& chunk) {
    std::vector<std::uint32_t> words(chunk.size / 4);
    for (std::size_t k = 0; k < words.size(); ++k) words[k] = readLe32(chunk.data + 4 * k);
    return words;
}

// Whether the header gives the resource definitions at all: a text whose
// header was left out says nothing about them.
bool headerHasReflection(const ListingHeader& header) {
    return header.creator.has_value() || header.buffersPresent || header.bindingsPresent;
}

// One default in any buffer is enough for the text to count as printed with default values.
bool anyDefault(const RdefValues& values) {
    for (const RdefBuffer& b : values.buffers) {
        for (const RdefVariable& v : b.variables) {
            if (v.hasDefault) return true;
        }
    }
    return false;
}

// A listing printed without default values says nothing of them.
void dropDefaults(RdefValues& values) {
    for (RdefBuffer& b : values.buffers) {
        for (RdefVariable& v : b.variables) {
            v.hasDefault = false;
            v.defaultValue.clear();
        }
    }
}

// Why the layout of `tag` cannot hold the table's rows, or nothing.
std::string layoutProblem(const SignatureTable& table, std::uint32_t tag) {
    // The layout is used without a null test, so `tag` must be one that signatureLayoutOf knows;
    // the caller passes the tag of a chunk found as a signature.
    const SignatureLayout* layout = signatureLayoutOf(tag);
    for (const SignatureRow& row : table.rows) {
        if (!layout->minPrecision && row.element.minPrecision != minPrecisionDefault)
            return "an element of minimum precision";
        if (!layout->stream && row.element.stream != 0) return "an element of a stream other than 0";
    }
    return "";
}

// Holds one comparison of a text's header with the printed one. Results gather in out_, which
// tables() and statistics() move out at their end, so a follower serves one call of either.
class Follower {
public:
    // `printedText`: the header our disassembler prints for `reference`,
    // with the shader-model line; it outlives the follower.
    Follower(const ByteBuffer& reference, const ListingHeader& header, std::string_view printedText)
        : header_(header), printed_(readListingHeader(printedText)) {
        chunksRead_ = chunks_.read(reference.data(), reference.size());
    }

    FollowedChunks tables() {
        if (!chunksRead_) return {};
        for (const SignatureChunkTags& tags : signatureChunkTags) followSignature(tags);
        followResources();
        // In the reference's chunk order.
        std::vector<ChunkData> ordered;
        // The chunks were gathered as signatures first, then resource definitions; this puts them
        // in the order of the reference's spans. Moving a chunk out leaves its data empty, so a
        // tag that the reference holds twice still places it once.
        for (const ChunkSpan& span : chunks_.spans) {
            for (ChunkData& chunk : out_.chunks) {
                if (chunk.tag == span.tag && !chunk.data.empty()) ordered.push_back(std::move(chunk));
            }
        }
        out_.chunks = std::move(ordered);
        return std::move(out_);
    }

    std::vector<ChunkData> statistics(const TokenList& was, const TokenList& program) {
        if (!chunksRead_) return {};
        followStatistics(was, program);
        return std::move(out_.chunks);
    }

private:
    void followSignature(const SignatureChunkTags& tags) {
        // The role is told by the address of `tags`, which must therefore refer to an element of
        // signatureChunkTags itself: a copy would match neither test and be taken for the output
        // signature.
        const SignatureRole role = &tags == &signatureChunkTags[0]   ? SignatureRole::patch
                                   : &tags == &signatureChunkTags[1] ? SignatureRole::input
                                                                     : SignatureRole::output;
        const SignatureTable& text = header_.signature(role);
        if (!text.present) return;
        const auto chunk = findSignatureChunk(chunks_, tags);
        if (!chunk) {
            // A table without rows asks for nothing, so a missing chunk is worth a message only
            // when there are rows to store.
            if (!text.rows.empty())
                problem(text.titleLine, std::string("the reference holds no ") + roleNames[int(role)] +
                                            " signature: this table gives no chunk");
            return;
        }
        // Compared in the layout that stores every field of a row.
        const std::uint32_t whole = signatureTag(role, header_.programType, 5, true);
        // The reference's own chunk is not part of this test: equal bytes mean the text still
        // shows what was printed, and the chunk is left alone.
        if (buildSignatureChunk(text, whole) == buildSignatureChunk(printed_.signature(role), whole)) return;
        if (text.rows.empty()) {
            out_.kept.push_back({text.titleLine, 1, 1,
                                 std::string("the ") + roleNames[int(role)] +
                                     " signature shows no rows: the reference's elements are kept"});
            return;
        }
        // Built under the reference's tag, not the one the edited rows would call for, so the new
        // chunk can take the old one's place. If that layout lacks a field the rows need, the
        // bytes are dropped and a problem is noted instead.
        std::vector<std::uint8_t> built = buildSignatureChunk(text, chunk->tag);
        if (const std::string why = layoutProblem(text, chunk->tag); !why.empty()) {
            problem(text.titleLine, "the reference's " + std::string(roleNames[int(role)]) + " signature chunk " +
                                        tagText(chunk->tag) + " cannot store " + why);
            return;
        }
        out_.chunks.push_back({chunk->tag, std::move(built)});
    }

    void followResources() {
        // A creator line alone passes this test, so tables deleted from under it are still
        // compared with the printed ones.
        if (!headerHasReflection(header_)) return;
        RdefValues text = headerResourceDefinitions(header_);
        RdefValues printed = headerResourceDefinitions(printed_);
        // The reference's header is printed with default values. Without this step, a text that
        // shows none would seem to have had every one of them removed.
        if (!anyDefault(text)) dropDefaults(printed);
        // The creator and model stand in the header either way; what the
        // tables give decides.
        if (text.buffers.empty() && text.bindings.empty() && printed.buffers.empty() && printed.bindings.empty()) return;
        // These bytes serve only the comparison. The chunk handed back comes from the merge below,
        // which is also given the values read from the reference.
        std::vector<std::uint8_t> built = writeRdefChunk(text);
        if (built == writeRdefChunk(printed)) return;
        const auto chunk = chunks_.find(tagRdef);
        ResourceDefinitions read;
        if (!chunk || !readResourceDefinitions(*chunk, read)) {
            problem(header_.bindingsPresent ? header_.bindingsFirstLine : header_.buffersFirstLine,
                    "the reference holds no resource definitions that can be read: the header's buffers and "
                    "bindings give no chunk");
            return;
        }
        out_.chunks.push_back({tagRdef, writeRdefChunk(mergeResourceDefinitions(text, printed, rdefValuesOf(read)))});
    }

    void followStatistics(const TokenList& was, const TokenList& program) {
        const auto chunk = chunks_.find(tagStat);
        // An unchanged program ends it here, even when the header's sample frequency was edited.
        if (!chunk || was == program) return;
        // Whether the pixel shader runs at sample frequency: the text's
        // header says it when there is one.
        const bool sampleWas = printed_.sampleFrequency;
        // The text's word counts only when both headers have a creator line; otherwise both sides
        // get the same value, and a missing header does not pass for a change.
        const bool sampleNow =
            header_.creatorLine != 0 && printed_.creatorLine != 0 ? header_.sampleFrequency : sampleWas;
        // The qualifier is needed: inside the class the plain name finds this member function, not
        // the one in format.
        const std::vector<std::uint32_t> followed = format::followStatistics(
            wordsOf(*chunk), computeStatistics(was, sampleWas), computeStatistics(program, sampleNow));
        if (followed != wordsOf(*chunk)) out_.chunks.push_back({tagStat, writeStatisticsChunk(followed)});
    }

    void problem(std::size_t line, std::string message) {
        out_.problems.push_back({line, 1, 1, std::move(message)});
    }

    const ListingHeader& header_;
    const ListingHeader printed_;
    ContainerChunks chunks_;
    bool chunksRead_ = false;
    FollowedChunks out_;
};

// The reference's program and the header our disassembler prints for it
// with its shader-model line, which says how its tables read; no header
// when the reflection chunks do not read (nothing to compare with).
struct PrintedReference {
    TokenList program;
    std::optional<std::string> header;
};

PrintedReference printedReference(const ByteBuffer& reference) {
    PrintedReference p;
    try {
        // An exception leaves both fields empty, which makes both callers return nothing.
        p.program = shaderProgramWords(reference);
    } catch (const std::exception&) {
        return p;
    }
    std::string printed;
    // The emptiness test comes first because program[0] is read below. When only the header fails
    // to print, the program is still returned, and the statistics can be followed without a
    // header.
    if (p.program.empty() ||
        !printCommentHeader(reference.data(), reference.size(), disassembleEnableDefaultValuePrints, printed))
        return p;
    disasm::appendShaderModel(printed, p.program[0]);
    p.header = printed + '\n';
    return p;
}

}  // namespace

FollowedChunks followHeaderTables(const ByteBuffer& reference, const ListingHeader& header) {
    const PrintedReference printed = printedReference(reference);
    if (!printed.header) return {};
    return Follower(reference, header, *printed.header).tables();
}

std::vector<ChunkData> followProgramStatistics(const ByteBuffer& reference, const ListingHeader& header,
                                               const TokenList& program) {
    const PrintedReference printed = printedReference(reference);
    if (printed.program.empty()) return {};
    // The header text is a temporary that lives to the end of this statement. Keeping the follower
    // in a variable would need the text kept in one too.
    return Follower(reference, header, printed.header.value_or("")).statistics(printed.program, program);
}

}  // namespace tpfasm

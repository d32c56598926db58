/*
 * Builds the comment block printed above a shader listing, and the instruction-count line that
 * closes it, from the chunks of a compiled container. The work runs in two phases: the reflection,
 * signature, program and interface chunks are first decoded into plain structs, and only when all
 * of them read and their estimated text stays within a limit tied to the container size does
 * printing start. Level-9 chunks are the exception, being decoded while they are printed, so a
 * failure can come after text was appended. The public entry point therefore remembers where its
 * output began and cuts back to that point on any status but ok.
 */
#include "disassembler/comment_header.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "container/container_view.h"
#include "disassembler/disassemble.h"
#include "disassembler/header_bindings.h"
#include "disassembler/header_buffers.h"
#include "disassembler/header_classes.h"
#include "disassembler/header_level9.h"
#include "disassembler/header_notes.h"
#include "disassembler/header_signatures.h"
#include "disassembler/header_style.h"
#include "disassembler/header_text.h"
#include "disassembler/text_out.h"
#include "disassembler/header_tessellation.h"
#include "disassembler/reflection_chunks.h"
#include "disassembler/reflection_interfaces.h"
#include "disassembler/reflection_level9.h"
#include "disassembler/reflection_program.h"
#include "disassembler/reflection_rdef.h"
#include "disassembler/reflection_signature.h"
#include "format/fields.h"
#include "format/reflection_values.h"

namespace tpfasm {

namespace {

using namespace format;
using disasm::TextOut;

// The generator line of containers that carry no creator string.
constexpr std::string_view noCreator = "Microsoft (R) D3D Shader Disassembler";

// hasPatch records that a patch constant chunk exists, which an empty `patch` vector cannot tell:
// a chunk with no elements still gets its table heading. Input and output need no such flag, since
// their headings are printed in either case.
struct Signatures {
    bool hasPatch = false;
    std::vector<SignatureElement> patch, input, output;
};

// The signature chunk of one role, newest variant first; a missing chunk
// is an empty signature, an unreadable one fails the header.
bool readRole(const ContainerChunks& chunks, std::initializer_list<std::uint32_t> tags,
              std::vector<SignatureElement>& out, bool* found) {
    // The order of the list is the priority: the first tag present decides, and if that chunk does
    // not read, the later tags are not tried as a fallback.
    for (std::uint32_t tag : tags) {
        if (auto chunk = chunks.find(tag)) {
            // Set before the chunk is decoded, so it reports presence and not success; callers
            // that do not need it pass null.
            if (found != nullptr) *found = true;
            return readSignature(*chunk, tag, out);
        }
    }
    return true;
}

// Stops at the first role that fails, leaving the later ones empty; the caller then gives up on
// the whole header, so a half-filled result is never printed.
bool readSignatures(const ContainerChunks& chunks, Signatures& s) {
    return readRole(chunks, {tagPsg1, tagPcsg}, s.patch, &s.hasPatch) &&
           readRole(chunks, {tagIsg1, tagIsgn}, s.input, nullptr) &&
           readRole(chunks, {tagOsg1, tagOsg5, tagOsgn}, s.output, nullptr);
}

void printReflection(const ResourceDefinitions& rdef, std::uint32_t flags, const HeaderStyle& style,
                     TextOut& out) {
    const bool defaults = (flags & disassembleEnableDefaultValuePrints) != 0;
    if (!rdef.buffers.empty()) {
        out.append("// Buffer Definitions: \n//\n");
        for (const ReflectionBuffer& b : rdef.buffers) header::printBuffer(b, defaults, out);
        out.append("//\n");
    }
    if (!rdef.bindings.empty()) {
        out.append("// Resource Bindings:\n//\n");
        header::printBindings(rdef.bindings, style.slotBindingColumns, rdef.ranged, out);
        out.append("//\n//\n");
    }
    out.append("//\n");
}

// One style object serves all the tables, so isOutput has to be set again before each of them;
// narrowFormat and pixelShader hold for all.
void printSignatures(const Signatures& s, const ProgramFacts& program, const HeaderStyle& style,
                     TextOut& out) {
    header::SignatureStyle sig;
    sig.narrowFormat = style.narrowSignatureFormat;
    sig.pixelShader = program.programType == programPixel;
    if (s.hasPatch) {
        out.append("// Patch Constant signature:\n//\n");
        // Patch constants leave a hull shader and enter the stage after it, so the same chunk
        // counts as output in the first case and as input in any other.
        sig.isOutput = program.programType == programHull;
        header::printSignature(s.patch, sig, out);
        out.append("//\n//\n");
    }
    out.append("// Input signature:\n//\n");
    sig.isOutput = false;
    header::printSignature(s.input, sig, out);
    // The closing lines differ on purpose: an empty input table is followed by one bare comment
    // line, a filled one by two. The output table below follows a rule of its own, none or one.
    out.append(s.input.empty() ? "//\n" : "//\n//\n");
    out.append("// Output signature:\n//\n");
    sig.isOutput = true;
    header::printSignature(s.output, sig, out);
    if (!s.output.empty()) out.append("//\n");
}

// Pixel shaders that read SV_SampleIndex or interpolate per sample run
// once per sample, which the listing notes after the signatures.
bool runsPerSample(const Signatures& s, const ProgramFacts& program) {
    if (program.programType != programPixel) return false;
    if (program.sampleInterpolation) return true;
    for (const SignatureElement& e : s.input) {
        if (e.systemValue == signatureSampleIndex) return true;
    }
    return false;
}

// The level-9 chunks in the order the listing shows them.
struct Level9Chunk {
    std::uint32_t tag;
    std::string_view title;
};
constexpr Level9Chunk level9Chunks[] = {
    {tagAon9, "Level9"},
    {tagXnap, "XNA Prepass"},
    {tagXnas, "XNA"},
};

// Returns false as soon as one chunk does not read, with the text of earlier chunks already in
// `out`; removing it is left to the caller that knows where the header began.
bool printLevel9Parts(const ContainerChunks& chunks, TextOut& out) {
    for (const Level9Chunk& chunk : level9Chunks) {
        const auto bytes = chunks.find(chunk.tag);
        if (!bytes) continue;
        // Declared inside the loop so that nothing decoded from one chunk carries over into the
        // next.
        Level9Part part;
        if (!readLevel9(*bytes, part)) return false;
        out.append("//\n");
        header::printLevel9(part, chunk.title, out);
    }
    return true;
}

// A bound, from above, on the text the reflection tables print: every row
// and type line is given room for its fixed columns, and every name as
// often as it is printed. Sums saturate rather than wrap.
class TextWeight {
public:
    // Compares against the room left instead of adding first: with total_ at UINT64_MAX - 5,
    // adding 10 gives UINT64_MAX, where a plain sum would wrap to 4 and pass the limit check.
    void add(std::uint64_t bytes) { total_ = bytes > UINT64_MAX - total_ ? UINT64_MAX : total_ + bytes; }
    std::uint64_t total() const { return total_; }

    // Recurses through the members, so a nested structure is counted at every place it is used,
    // not once per distinct type.
    void addType(const ReflectionType& type) {
        add(rowRoom + type.name.size());
        for (const ReflectionMember& m : type.members) {
            add(m.name.size());
            addType(m.type);
        }
    }

    // Every row costs rowRoom plus its name. A 64-byte variable with a default value adds 64 / 4 *
    // 14 = 224 on top of its name and type.
    void addDefinitions(const ResourceDefinitions& rdef) {
        add(rowRoom + rdef.creator.size());
        for (const ReflectionBuffer& b : rdef.buffers) {
            add(rowRoom + b.name.size());
            for (const ReflectionVariable& v : b.variables) {
                add(v.name.size());
                // A default value prints each of its words in 11 characters,
                // four to a line.
                if (v.defaultValue != nullptr) add(std::uint64_t(v.size) / 4 * 14);
                addType(v.type);
            }
        }
        for (const ReflectionBinding& b : rdef.bindings) add(rowRoom + b.name.size());
    }

    void addSignature(const std::vector<SignatureElement>& elements) {
        for (const SignatureElement& e : elements) add(rowRoom + e.name.size());
    }

    void addLinkage(const ClassLinkage& linkage) {
        for (const ClassType& t : linkage.types) add(rowRoom + t.name.size());
        for (const ClassInstance& i : linkage.instances) add(rowRoom + i.name.size());
        // Each id is given 12 bytes: a slot with three type ids and two table ids weighs 160 + 12
        // * 5 = 220.
        for (const InterfaceSlotRecord& r : linkage.slots) add(rowRoom + 12 * (r.typeIds.size() + r.tableIds.size()));
    }

private:
    static constexpr std::uint64_t rowRoom = 160;
    std::uint64_t total_ = 0;
};

// Appends to `out` and does not undo it on failure. The checks up to the weight test return before
// anything is printed; the level-9 parts at the end are the one later point of failure.
HeaderStatus printHeader(const std::uint8_t* data, std::size_t size, std::uint32_t flags, const HeaderStyle& style,
                         TextOut& out) {
    // A damaged chunk table could hide a chunk and print a wrong header.
    ContainerChunks chunks;
    if (!chunks.read(data, size)) return HeaderStatus::unreadable;
    ResourceDefinitions rdef;
    const auto rdefChunk = chunks.find(tagRdef);
    if (rdefChunk && !readResourceDefinitions(*rdefChunk, rdef)) return HeaderStatus::unreadable;
    Signatures signatures;
    if (!readSignatures(chunks, signatures)) return HeaderStatus::unreadable;
    ProgramFacts program;
    // The program chunk is the last one tagged SHEX or SHDR.
    for (std::size_t k = chunks.spans.size(); k-- > 0;) {
        const ChunkSpan& span = chunks.spans[k];
        if (span.tag != tagShex && span.tag != tagShdr) continue;
        // Only this last program chunk is tried: if it does not read, the header fails instead of
        // falling back to an earlier one. With no program chunk at all, `program` keeps its
        // initial values and printing goes on.
        if (!readProgramFacts(ChunkBytes::of(data, span), program)) return HeaderStatus::unreadable;
        break;
    }
    const auto ifce = chunks.find(tagIfce);
    ClassLinkage linkage;
    if (ifce && !readClassLinkage(*ifce, linkage)) return HeaderStatus::unreadable;

    // Many entries may name one long string: weighed before anything is
    // printed, such a header never takes the memory it asks for.
    TextWeight weight;
    weight.addDefinitions(rdef);
    weight.addSignature(signatures.patch);
    weight.addSignature(signatures.input);
    weight.addSignature(signatures.output);
    weight.addLinkage(linkage);
    // Must stay ahead of the first append, since the point is to refuse before the text takes
    // memory. It has its own status so that callers can tell a listing that is too large from a
    // damaged container.
    if (weight.total() > listingLimit(size)) return HeaderStatus::oversized;

    out.append("//\n// Generated by ");
    // The choice rests on whether the resource definition chunk exists, not on whether its creator
    // string is empty.
    out.append(rdefChunk ? rdef.creator : noCreator);
    out.append("\n//\n//\n");
    header::printNotes(data, size, chunks.find(tagSfi0), program, !style.omitFeatureNotes, out);
    if (rdefChunk) printReflection(rdef, flags, style, out);
    printSignatures(signatures, program, style, out);
    // The sample-frequency note and the tessellation tables are the
    // statistics chunk's part of the header: a container without one
    // prints neither.
    const bool statistics = chunks.find(tagStat).has_value();
    if (statistics && runsPerSample(signatures, program)) out.append("// Pixel Shader runs at sample frequency\n//\n");
    if (statistics) header::printTessellation(program, out);
    if (ifce) {
        out.append("//\n");
        header::printClassLinkage(linkage, out);
    }
    return printLevel9Parts(chunks, out) ? HeaderStatus::ok : HeaderStatus::unreadable;
}

}  // namespace

// The largest listing accepted for a container of this size: a fixed multiple of it, but at least
// 65536 bytes, so that small containers with ordinary headers are not refused.
std::size_t listingLimit(std::size_t containerSize) {
    constexpr std::size_t floor = 64 * 1024;
    // Tested by division because the product itself could wrap and turn a huge container's limit
    // into a tiny one.
    if (containerSize > SIZE_MAX / listingBytesPerContainerByte) return SIZE_MAX;
    return std::max(floor, containerSize * listingBytesPerContainerByte);
}

// Appends to `out`, which may already hold text: on any status but ok it is cut back to its length
// at entry, so earlier content survives and no partial header remains.
HeaderStatus printCommentHeaderChecked(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                                       const HeaderStyle& style, std::string& out) {
    TextOut text(out);
    const std::size_t start = text.size();
    const HeaderStatus status = printHeader(data, size, flags, style, text);
    if (status != HeaderStatus::ok) text.resize(start);
    return status;
}

// Folds unreadable and oversized into one false; callers that must tell them apart use the checked
// form.
bool printCommentHeaderStyled(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                              const HeaderStyle& style, std::string& out) {
    return printCommentHeaderChecked(data, size, flags, style, out) == HeaderStatus::ok;
}

bool printCommentHeader(const std::uint8_t* data, std::size_t size, std::uint32_t flags, std::string& out) {
    return printCommentHeaderStyled(data, size, flags, HeaderStyle{}, out);
}

// Looks up the statistics chunk by itself, without needing the header to have printed. When there
// is none the count stays 0 and the line is written all the same.
void printCommentFooter(const std::uint8_t* data, std::size_t size, std::string& out) {
    std::uint32_t instructions = 0;
    if (auto span = findChunk(data, size, tagStat)) ChunkBytes::of(data, *span).u32(0, instructions);
    out.append("// Approximately ");
    // Ample for the digits of a 32-bit count, which has at most 10.
    char buffer[20];
    out.append(header::decimal(instructions, buffer));
    out.append(" instruction slots used\n");
}

}  // namespace tpfasm

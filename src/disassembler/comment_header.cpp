#include "disassembler/comment_header.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "container/checksum.h"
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

// The signature chunk of one role; a missing chunk is an empty signature,
// an unreadable one fails the header.
bool readRole(const ContainerChunks& chunks, const SignatureChunkTags& role, std::vector<SignatureElement>& out,
              bool* found) {
    const auto chunk = findSignatureChunk(chunks, role);
    if (!chunk) return true;
    if (found != nullptr) *found = true;
    return readSignature(chunk->bytes, chunk->tag, out);
}

bool readSignatures(const ContainerChunks& chunks, Signatures& s) {
    return readRole(chunks, patchConstantSignature, s.patch, &s.hasPatch) &&
           readRole(chunks, inputSignature, s.input, nullptr) && readRole(chunks, outputSignature, s.output, nullptr);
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

// The level-9 parts the container holds, in listing order; false when
// one cannot be read.
struct TitledLevel9Part {
    std::string_view title;
    Level9Part part;
};

bool readLevel9Parts(const ContainerChunks& chunks, std::vector<TitledLevel9Part>& out) {
    for (const Level9Chunk& chunk : level9Chunks) {
        const auto bytes = chunks.find(chunk.tag);
        if (!bytes) continue;
        out.push_back({chunk.title, {}});
        if (!readLevel9(*bytes, out.back().part)) return false;
    }
    return true;
}

void printLevel9Parts(const std::vector<TitledLevel9Part>& parts, TextOut& out) {
    for (const TitledLevel9Part& p : parts) {
        out.append("//\n");
        header::printLevel9(p.part, p.title, out);
    }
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

    // The level-9 program's debug information may name a long file before
    // every instruction, and its notes a long variable after many.
    void addLevel9(const std::vector<TitledLevel9Part>& parts) {
        for (const TitledLevel9Part& p : parts) add(header::level9Weight(p.part));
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

// The reflection chunks of a container, read and weighed.
struct Header {
    ContainerChunks chunks;
    std::optional<ChunkBytes> rdefChunk;
    ResourceDefinitions rdef;
    Signatures signatures;
    ProgramFacts program;
    std::optional<ChunkBytes> ifce;
    ClassLinkage linkage;
    std::vector<TitledLevel9Part> level9;
};

// Reads every chunk the header prints from, and weighs what it would
// print; `why` (may be null) is told what fails, in words.
HeaderStatus readHeader(const std::uint8_t* data, std::size_t size, Header& h, std::string* why) {
    const auto fails = [why](std::string reason) {
        if (why != nullptr) *why = std::move(reason);
        return HeaderStatus::unreadable;
    };
    // A damaged chunk table could hide a chunk and print a wrong header.
    if (!h.chunks.read(data, size)) return fails("its chunk table cannot be read");
    h.rdefChunk = h.chunks.find(tagRdef);
    if (h.rdefChunk && !readResourceDefinitions(*h.rdefChunk, h.rdef))
        return fails("its resource-definition chunk (RDEF) cannot be read");
    if (!readSignatures(h.chunks, h.signatures)) {
        const std::vector<std::string> unreadable = unreadableSignatures(data, size);
        return fails(unreadable.empty() ? "a signature chunk cannot be read" : "its " + unreadable.front());
    }
    // The program chunk is the last one tagged SHEX or SHDR.
    for (std::size_t k = h.chunks.spans.size(); k-- > 0;) {
        const ChunkSpan& span = h.chunks.spans[k];
        if (span.tag != tagShex && span.tag != tagShdr) continue;
        if (!readProgramFacts(ChunkBytes::of(data, span), h.program)) return fails("its program chunk cannot be read");
        break;
    }
    h.ifce = h.chunks.find(tagIfce);
    if (h.ifce && !readClassLinkage(*h.ifce, h.linkage)) return fails("its interface chunk (IFCE) cannot be read");
    if (!readLevel9Parts(h.chunks, h.level9)) return fails("its level-9 part cannot be read");

    // Many entries may name one long string: weighed before anything is
    // printed, such a header never takes the memory it asks for.
    TextWeight weight;
    weight.addDefinitions(h.rdef);
    weight.addSignature(h.signatures.patch);
    weight.addSignature(h.signatures.input);
    weight.addSignature(h.signatures.output);
    weight.addLinkage(h.linkage);
    weight.addLevel9(h.level9);
    if (weight.total() > listingLimit(size)) {
        if (why != nullptr)
            *why = "its reflection chunks would print " + std::to_string(weight.total()) +
                   " bytes of comments, more than " + std::to_string(listingBytesPerContainerByte) +
                   " per byte of the container: it is damaged";
        return HeaderStatus::oversized;
    }
    return HeaderStatus::ok;
}

void printHeader(const Header& h, std::uint32_t flags, const HeaderStyle& style, bool checksumHolds, TextOut& out) {
    out.append("//\n// Generated by ");
    out.append(h.rdefChunk ? h.rdef.creator : noCreator);
    out.append("\n//\n//\n");
    header::printNotes(checksumHolds, h.chunks.find(tagSfi0), h.program, !style.omitFeatureNotes, out);
    if (h.rdefChunk) printReflection(h.rdef, flags, style, out);
    printSignatures(h.signatures, h.program, style, out);
    // The sample-frequency note and the tessellation tables are the
    // statistics chunk's part of the header: a container without one
    // prints neither.
    const bool statistics = h.chunks.find(tagStat).has_value();
    if (statistics && runsPerSample(h.signatures, h.program)) out.append("// Pixel Shader runs at sample frequency\n//\n");
    if (statistics) header::printTessellation(h.program, out);
    if (h.ifce) {
        out.append("//\n");
        header::printClassLinkage(h.linkage, out);
    }
    printLevel9Parts(h.level9, out);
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

HeaderStatus printCommentHeaderChecked(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                                       const HeaderStyle& style, std::string& out, bool* checksumHolds) {
    Header h;
    const HeaderStatus status = readHeader(data, size, h, nullptr);
    if (status != HeaderStatus::ok) return status;
    const bool holds = containerChecksumHolds(data, size);
    if (checksumHolds) *checksumHolds = holds;
    TextOut text(out);
    printHeader(h, flags, style, holds, text);
    return status;
}

HeaderProblem commentHeaderProblem(const std::uint8_t* data, std::size_t size) {
    Header h;
    HeaderProblem problem;
    problem.status = readHeader(data, size, h, &problem.why);
    return problem;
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

#include "rebuild/build_container.h"

#include <algorithm>

#include "format/container_layout.h"
#include "format/signature_chunk.h"
#include "format/rdef_chunk.h"
#include "format/rdef_words.h"
#include "format/statistics_chunk.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

using namespace format;

constexpr std::string_view minimumPrecisionFeature = "Minimum-precision data types";

std::vector<std::uint8_t> programBytes(const TokenList& program) {
    std::vector<std::uint8_t> bytes(program.size() * 4);
    for (std::size_t k = 0; k < program.size(); ++k) writeLe32(bytes.data() + 4 * k, program[k]);
    return bytes;
}

// Whether an instruction of the program is one of shader model 5's.
bool holdsModel5Opcodes(const TokenList& program) {
    std::size_t at = 2;
    while (at < program.size()) {
        const std::uint32_t token = program[at];
        if (OpcodeToken::opcode.get(token) >= firstModel5Opcode) return true;
        std::size_t length = OpcodeToken::length.get(token);
        if (OpcodeToken::opcode.get(token) == opCustomData && at + 1 < program.size()) length = program[at + 1];
        at += std::max<std::size_t>(length, 1);
    }
    return false;
}

// The flags of the program's dcl_globalFlags, or none.
std::uint32_t globalFlagsOf(const TokenList& program) {
    std::size_t at = 2;
    while (at < program.size()) {
        const std::uint32_t token = program[at];
        if (OpcodeToken::opcode.get(token) == opDclGlobalFlags) return GlobalFlagsControls::flags.get(token);
        std::size_t length = OpcodeToken::length.get(token);
        if (OpcodeToken::opcode.get(token) == opCustomData && at + 1 < program.size()) length = program[at + 1];
        at += std::max<std::size_t>(length, 1);
    }
    return 0;
}

// The program type as the resource definitions store it.
constexpr std::uint16_t rdefProgramTypes[] = {
    std::uint16_t(rdefPixelShader), std::uint16_t(rdefVertexShader), std::uint16_t(rdefGeometryShader),
    std::uint16_t(rdefHullShader),  std::uint16_t(rdefDomainShader), std::uint16_t(rdefComputeShader),
};


}  // namespace

RdefValues headerResourceDefinitions(const ListingHeader& header) {
    RdefValues v;
    v.major = std::uint8_t(header.major);
    v.minor = std::uint8_t(header.minor);
    v.programType = header.programType < 6 ? rdefProgramTypes[header.programType] : 0;
    v.flags = rdefDefaultCompileFlags(header.major, header.minor);
    v.creator = std::string(header.creator.value_or(""));
    v.buffers = header.buffers;
    v.bindings = header.bindings;
    return v;
}

std::vector<std::uint8_t> buildSignatureChunk(const SignatureTable& table, std::uint32_t tag) {
    std::vector<SignatureElement> elements;
    elements.reserve(table.rows.size());
    for (const SignatureRow& row : table.rows) elements.push_back(row.element);
    const SignatureLayout* layout = signatureLayoutOf(tag);
    return layout != nullptr ? writeSignatureChunk(*layout, elements) : std::vector<std::uint8_t>();
}

bool headerUsesMinimumPrecision(const ListingHeader& header) {
    if (std::find(header.features.begin(), header.features.end(), minimumPrecisionFeature) != header.features.end())
        return true;
    for (const SignatureTable* table : {&header.patch, &header.input, &header.output}) {
        for (const SignatureRow& row : table->rows) {
            if (row.element.minPrecision != minPrecisionDefault) return true;
        }
    }
    return false;
}

BuiltChunks buildChunks(const ListingHeader& header, const TokenList& program) {
    ContainerContents contents;
    contents.programType = header.programType;
    contents.major = header.major;
    contents.model5Opcodes = holdsModel5Opcodes(program);
    contents.patch = header.patch.present;
    // A listing that names its compiler had the reflection chunks; the
    // platform's disassembler names itself for one without them.
    contents.reflection = header.creator.has_value();
    contents.minPrecision = headerUsesMinimumPrecision(header);
    BuiltChunks built;
    for (std::string_view section : header.otherSections) {
        if (section != "Buffer Definitions:" && section != "Resource Bindings:") built.left.emplace_back(section);
    }

    for (std::uint32_t tag : chunkOrder(contents)) {
        ChunkData chunk;
        chunk.tag = tag;
        if (tag == tagShex || tag == tagShdr) {
            chunk.data = programBytes(program);
        } else if (tag == signatureTag(SignatureRole::input, contents.programType, contents.major, contents.minPrecision)) {
            chunk.data = buildSignatureChunk(header.input, tag);
        } else if (tag == signatureTag(SignatureRole::output, contents.programType, contents.major, contents.minPrecision)) {
            chunk.data = buildSignatureChunk(header.output, tag);
        } else if (tag == signatureTag(SignatureRole::patch, contents.programType, contents.major, contents.minPrecision)) {
            chunk.data = buildSignatureChunk(header.patch, tag);
        } else if (tag == tagRdef) {
            RdefValues values = headerResourceDefinitions(header);
            if (globalFlagsOf(program) & globalSkipOptimization) values.flags |= rdefCompileFlagSkipOptimization;
            chunk.data = writeRdefChunk(values);
        } else if (tag == tagStat) {
            chunk.data = writeStatisticsChunk(computeStatistics(program, header.sampleFrequency));
        } else {
            continue;
        }
        built.chunks.push_back(std::move(chunk));
    }
    return built;
}

}  // namespace tpfasm

#include "rebuild/build_container.h"

#include <algorithm>

#include "format/container_layout.h"
#include "format/opcode_table.h"
#include "format/signature_chunk.h"
#include "format/rdef_chunk.h"
#include "format/rdef_words.h"
#include "format/reflection_values.h"
#include "format/statistics_chunk.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

using namespace format;


std::vector<std::uint8_t> programBytes(const TokenList& program) {
    std::vector<std::uint8_t> bytes(program.size() * 4);
    for (std::size_t k = 0; k < program.size(); ++k) writeLe32(bytes.data() + 4 * k, program[k]);
    return bytes;
}

// Calls `visit` with the opcode token of each instruction of the program,
// until it returns true.
template <class Visit>
void eachOpcodeToken(const TokenList& program, const Visit& visit) {
    std::size_t at = 2;
    while (at < program.size()) {
        const std::uint32_t token = program[at];
        if (visit(token)) return;
        std::size_t length = OpcodeToken::length.get(token);
        if (OpcodeToken::opcode.get(token) == opCustomData && at + 1 < program.size()) length = program[at + 1];
        at += std::max<std::size_t>(length, 1);
    }
}

// Whether an instruction of the program is one of shader model 5's.
bool holdsModel5Opcodes(const TokenList& program) {
    bool found = false;
    eachOpcodeToken(program, [&](std::uint32_t token) {
        return found = OpcodeToken::opcode.get(token) >= firstModel5Opcode;
    });
    return found;
}

// The flags of the program's dcl_globalFlags, or none.
std::uint32_t globalFlagsOf(const TokenList& program) {
    std::uint32_t flags = 0;
    eachOpcodeToken(program, [&](std::uint32_t token) {
        if (OpcodeToken::opcode.get(token) != opDclGlobalFlags) return false;
        flags = GlobalFlagsControls::flags.get(token);
        return true;
    });
    return flags;
}

// The features the program's instructions require, which the listings of
// the releases that print no feature notes do not name: double-precision
// arithmetic (an operand of doubles), and raw or structured buffers in a
// shader-model-4 program of a stage other than compute (where they are the
// model's own).
std::uint64_t programFeatures(const TokenList& program) {
    std::uint64_t features = 0;
    const bool model4 = !program.empty() && VersionToken::major.get(program[0]) == 4 &&
                        VersionToken::programType.get(program[0]) != programCompute;
    eachOpcodeToken(program, [&](std::uint32_t token) {
        const std::uint32_t opcode = OpcodeToken::opcode.get(token);
        const OpcodeInfo& info = opcodeInfo(opcode);
        for (unsigned k = 0; k < info.operandCount; ++k) {
            if (literalTypeOf(info, k) == LiteralType::doubles) features |= featureDoubles;
        }
        if (model4 && (opcode == opDclResourceRaw || opcode == opDclResourceStructured || opcode == opDclUavRaw ||
                       opcode == opDclUavStructured))
            features |= featureComputeShadersPlusRawAndStructuredBuffers;
        return false;
    });
    return features;
}

// The bits of the feature-flags chunk: the features the header's notes
// name (but the one that stands for the program's global flag) and those
// the program's instructions require.
std::uint64_t requiredFeatures(const ListingHeader& header, const TokenList& program) {
    return (header.featureBits & ~featureEarlyDepthStencil) | programFeatures(program);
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
    if (header.featureBits & featureMinimumPrecision) return true;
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
    const std::uint64_t features = requiredFeatures(header, program);
    contents.features = features != 0;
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
        } else if (tag == tagSfi0) {
            chunk.data.resize(8);
            writeLe32(chunk.data.data(), std::uint32_t(features));
            writeLe32(chunk.data.data() + 4, std::uint32_t(features >> 32));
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

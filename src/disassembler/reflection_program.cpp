/*
 * Walks the head of a tokenized program and copies a few declaration fields into ProgramFacts. The
 * walk starts after the version and length words, steps by each declaration's own length and stops
 * at the first opcode that is no declaration. Only a chunk too short for those two words fails; a
 * walk that ends early still returns true with the facts gathered so far.
 */
#include "disassembler/reflection_program.h"

#include "format/declaration_values.h"
#include "format/token_fields.h"
#include "format/opcodes.h"

namespace tpfasm {

namespace {

using namespace format;

// The declarations sit before the first instruction; hull shaders open
// with hs_decls, and immediate constant buffers are custom data among them.
bool isDeclaration(std::uint32_t op) {
    return (op >= opDclResource && op <= opDclGlobalFlags) ||
           (op >= opDclStream && op <= opDclResourceStructured) || op == opDclGsInstanceCount ||
           op == opHsDecls || op == opCustomData;
}

}  // namespace

bool readProgramFacts(const ChunkBytes& c, ProgramFacts& out) {
    std::uint32_t version = 0, length = 0;
    if (!c.u32(0, version) || !c.u32(4, length)) return false;
    out.programType = VersionToken::programType.get(version);
    // The length counts words from the start of the chunk: 10 gives an end of 40 bytes. A length
    // past the chunk is cut to its size, not refused.
    std::uint64_t end = std::uint64_t(length) * 4;
    if (end > c.size) end = c.size;
    std::uint64_t p = 8;
    std::uint32_t token = 0;
    while (p + 4 <= end && c.u32(p, token)) {
        const std::uint32_t op = OpcodeToken::opcode.get(token);
        if (!isDeclaration(op)) break;
        std::uint64_t words = OpcodeToken::length.get(token);
        if (op == opCustomData) {
            // Custom data keeps its length in the second word, counted from the opcode token on.
            std::uint32_t blockLength = 0;
            if (!c.u32(p + 4, blockLength)) break;
            words = blockLength;
        }
        // A zero length would leave p in place and loop forever.
        if (words == 0) break;
        switch (op) {
            case opDclGlobalFlags: out.globalFlags = GlobalFlagsControls::flags.get(token); break;
            case opDclTessDomain: out.tessDomain = TessellatorDomainControls::domain.get(token); break;
            case opDclTessPartitioning:
                out.tessPartitioning = TessellatorPartitioningControls::partitioning.get(token);
                break;
            case opDclTessOutputPrimitive: out.tessOutputPrimitive = TessellatorOutputControls::primitive.get(token); break;
            case opDclInputControlPointCount: out.inputControlPoints = ControlPointCountControls::count.get(token); break;
            case opDclOutputControlPointCount:
                out.outputControlPoints = ControlPointCountControls::count.get(token);
                break;
            case opDclInputPs:
            case opDclInputPsSiv:
            case opDclInputPsSgv: {
                const std::uint32_t mode = InputPsControls::interpolation.get(token);
                // Set but never cleared here, so one such input is enough.
                if (mode == interpolationLinearSample || mode == interpolationLinearNoPerspectiveSample) {
                    out.sampleInterpolation = true;
                }
                break;
            }
            default: break;
        }
        p += words * 4;
    }
    return true;
}

}  // namespace tpfasm

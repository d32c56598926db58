/*
 * Prints two kinds of note: a warning when the checksum does not hold, and a list of the hardware
 * features the shader needs. printNotes gets the features as one 64-bit set from requiredFeatures
 * and prints a line for each known bit that is set.
 */
#include "disassembler/header_notes.h"

#include <string_view>

#include "format/declaration_values.h"
#include "format/fields.h"
#include "format/reflection_values.h"

namespace tpfasm::header {

using disasm::TextOut;

namespace {

using namespace format;

std::uint64_t requiredFeatures(const std::optional<ChunkBytes>& chunk, const ProgramFacts& program) {
    std::uint64_t features = 0;
    if (chunk) {
        std::uint32_t low = 0, high = 0;
        chunk->u32(0, low);
        chunk->u32(4, high);
        features = low | (std::uint64_t(high) << 32);
    }
    // This feature also comes from the program's own flags, so it can be listed when there is no
    // chunk.
    if (program.globalFlags & globalForceEarlyDepthStencil) features |= featureEarlyDepthStencil;
    return features;
}

}  // namespace

void printNotes(bool checksumHolds, const std::optional<ChunkBytes>& chunk, const ProgramFacts& program,
                bool featureNotes, TextOut& out) {
    if (!checksumHolds) {
        out.append("// Note: SHADER WILL ONLY WORK WITH THE DEBUG SDK LAYER ENABLED.\n//\n//\n");
    }
    if (!featureNotes) return;
    const std::uint64_t features = requiredFeatures(chunk, program);
    bool any = false;
    for (const FeatureWord& f : featureWords) {
        if ((features & f.bit) == 0) continue;
        // The heading waits for the first match, so a set with no known bits prints neither
        // heading nor closing lines.
        if (!any) out.append("// Note: shader requires additional functionality:\n");
        any = true;
        out.append("//       ");
        out.append(f.text);
        out.push_back('\n');
    }
    if (any) out.append("//\n//\n");
}

}  // namespace tpfasm::header

// The "Note:" lines under the generator line: optional hardware features
// the shader requires (SFI0 chunk and the program's global flags), and the
// warning printed for a container whose checksum does not match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "disassembler/text_out.h"

#include "disassembler/reflection_bytes.h"
#include "disassembler/reflection_program.h"

namespace tpfasm::header {

// `checksumHolds`: the container holds its own checksum; features come
// from the SFI0 chunk (when present) and the program. featureNotes false
// leaves out the list of required features.
void printNotes(bool checksumHolds, const std::optional<ChunkBytes>& features, const ProgramFacts& program,
                bool featureNotes, disasm::TextOut& out);

}  // namespace tpfasm::header

// The lines that are not ordinary instructions: the shader-model line, the
// hull-shader phase markers and the declarations.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "assembler/line_context.h"
#include "base/types.h"

namespace tpfasm {

// The version token of a shader-model name (a program prefix, then major and minor); nullopt when
// the name does not begin with a program prefix.
std::optional<std::uint32_t> versionToken(std::string_view name);

// The opcode of "hs_decls", "hs_control_point_phase", "hs_fork_phase" or
// "hs_join_phase".
std::optional<std::uint32_t> phaseMarkerOpcode(std::string_view name);

// The tokens of a declaration line; false when the name is no declaration
// keyword (then `tokens` is left as it was).
bool encodeDeclaration(const LineContext& line, TokenList& tokens);

}  // namespace tpfasm

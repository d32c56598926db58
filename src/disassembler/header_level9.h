// The comment tables of the level-9 part: constant, loop, runtime and
// sampler mappings, the bytecode title, the program and the lower-case
// slot footer.
#pragma once

#include <string>
#include <string_view>

#include "disassembler/reflection_level9.h"

namespace tpfasm::header {

// From the first mapping table through the "// approximately ..." line;
// title is "Level9", "XNA Prepass" or "XNA".
void printLevel9(const Level9Part& part, std::string_view title, std::string& out);

}  // namespace tpfasm::header

// The comment tables of the level-9 part: constant, loop, runtime and
// sampler mappings, the bytecode title and the lower-case slot footer.
// The indented level-9 program itself is not printed here.
#pragma once

#include <string>
#include <string_view>

#include "disassembler/reflection_level9.h"

namespace tpfasm::header {

// From the first mapping table through the "// approximately ..." line;
// title is "Level9", "XNA Prepass" or "XNA".
void printLevel9(const Level9Part& part, std::string_view title, std::string& out);

}  // namespace tpfasm::header

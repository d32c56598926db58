// The comment tables of the level-9 part: constant, loop, runtime and
// sampler mappings, the bytecode title, the program and the lower-case
// slot footer.
#pragma once

#include <cstdint>
#include <string>

#include "disassembler/text_out.h"
#include <string_view>

#include "disassembler/reflection_level9.h"

namespace tpfasm::header {

// From the first mapping table through the "// approximately ..." line;
// title is "Level9", "XNA Prepass" or "XNA".
void printLevel9(const Level9Part& part, std::string_view title, disasm::TextOut& out);

// A bound, from above, on what printLevel9 appends for `part`: its tables'
// rows, headings and footer, and the program as level9ProgramWeight
// weighs it.
std::uint64_t level9Weight(const Level9Part& part);

// The same appended to a string.
inline void printLevel9(const Level9Part& part, std::string_view title, std::string& out) {
    disasm::TextOut text(out);
    printLevel9(part, title, text);
}

}  // namespace tpfasm::header

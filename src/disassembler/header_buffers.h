// The "Buffer Definitions" section: constant buffers, texture buffers,
// interface pointers and structured-buffer element layouts, with member
// offsets, sizes, [unused] marks and default values.
#pragma once

#include <string>

#include "disassembler/text_out.h"

#include "disassembler/reflection_rdef.h"

namespace tpfasm::header {

// One buffer block: its title line through the closing "// }" and the
// bare line after it.
void printBuffer(const ReflectionBuffer& buffer, bool printDefaults, disasm::TextOut& out);

// The declared type of a variable or member as the listing shows it
// ("float4", "row_major float4x4", "struct foo", "interface iShape").
void appendTypeName(const ReflectionType& type, disasm::TextOut& out);

// The same appended to a string.
inline void printBuffer(const ReflectionBuffer& buffer, bool printDefaults, std::string& out) {
    disasm::TextOut text(out);
    printBuffer(buffer, printDefaults, text);
}
inline void appendTypeName(const ReflectionType& type, std::string& out) {
    disasm::TextOut text(out);
    appendTypeName(type, text);
}

}  // namespace tpfasm::header

// The class-linkage tables printed after the signatures: available class
// types, class instances and the interface-slot grid.
#pragma once

#include <string>

#include "disassembler/text_out.h"

#include "disassembler/reflection_interfaces.h"

namespace tpfasm::header {

void printClassLinkage(const ClassLinkage& linkage, disasm::TextOut& out);

// The same appended to a string.
inline void printClassLinkage(const ClassLinkage& linkage, std::string& out) {
    disasm::TextOut text(out);
    printClassLinkage(linkage, text);
}

}  // namespace tpfasm::header

// The class-linkage tables printed after the signatures: available class
// types, class instances and the interface-slot grid.
#pragma once

#include <string>

#include "disassembler/reflection_interfaces.h"

namespace tpfasm::header {

void printClassLinkage(const ClassLinkage& linkage, std::string& out);

}  // namespace tpfasm::header

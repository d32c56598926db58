// The tessellation tables that hull and domain shaders print after their
// output signature: domain and control-point count, then (hull shaders)
// output primitive and partitioning.
#pragma once

#include <string>

#include "disassembler/text_out.h"

#include "disassembler/reflection_program.h"

namespace tpfasm::header {

// Prints nothing for programs other than hull and domain shaders.
void printTessellation(const ProgramFacts& program, disasm::TextOut& out);

}  // namespace tpfasm::header

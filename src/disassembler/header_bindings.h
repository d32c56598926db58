// The "Resource Bindings" table: one row per binding of the RDEF chunk.
#pragma once

#include <string>

#include "disassembler/text_out.h"
#include <vector>

#include "disassembler/reflection_rdef.h"

namespace tpfasm::header {

// Column header, rule and rows (no title). slotColumns selects the older
// "Slot Elements" form instead of "HLSL Bind  Count"; ranged (shader
// model 5.1) adds the "ID" column and register spaces.
void printBindings(const std::vector<ReflectionBinding>& bindings, bool slotColumns, bool ranged,
                   disasm::TextOut& out);

// The same appended to a string.
inline void printBindings(const std::vector<ReflectionBinding>& bindings, bool slotColumns, bool ranged,
                          std::string& out) {
    disasm::TextOut text(out);
    printBindings(bindings, slotColumns, ranged, text);
}

}  // namespace tpfasm::header

// The "Resource Bindings" table: one row per binding of the RDEF chunk.
#pragma once

#include <string>
#include <vector>

#include "disassembler/reflection_rdef.h"

namespace tpfasm::header {

// Column header, rule and rows (no title). slotColumns selects the older
// "Slot Elements" form instead of "HLSL Bind  Count"; ranged (shader
// model 5.1) adds the "ID" column and register spaces.
void printBindings(const std::vector<ReflectionBinding>& bindings, bool slotColumns, bool ranged,
                   std::string& out);

}  // namespace tpfasm::header

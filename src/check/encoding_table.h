// Writing the encoding log to lut.asm.
#pragma once

namespace tpfasm {

void writeEncodingTable();

}  // namespace tpfasm

// The assembler's one entry: a line of shader assembly text in, the
// program tokens that encode it out (empty when the line is not known).
#pragma once

#include <string>

#include "driver/types.h"

namespace tpfasm {

TokenList encodeLine(std::string line);

}  // namespace tpfasm

#include <cstdio>

#include "tool/commands.h"

namespace tpfasm::tool {

int runDisassemble(const Arguments&) {
    std::fputs("tpfasm-tool: disassemble is not available yet\n", stderr);
    return 1;
}

}  // namespace tpfasm::tool

#include <cstdio>

#include "tool/commands.h"

namespace tpfasm::tool {

int runVerify(const Arguments&) {
    std::fputs("tpfasm-tool: verify is not available yet\n", stderr);
    return 1;
}

}  // namespace tpfasm::tool

// The subcommands of tpfasm-tool. Each takes the arguments after its name
// and returns the exit status: 0 success, 1 failure, 2 usage error.
#pragma once

#include <string>
#include <vector>

namespace tpfasm::tool {

using Arguments = std::vector<std::string>;

int runAssemble(const Arguments& args);
int runDisassemble(const Arguments& args);
int runVerify(const Arguments& args);

}  // namespace tpfasm::tool

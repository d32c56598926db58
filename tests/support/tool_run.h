// tpfasm-tool run inside the test's own process: its exit status and what
// it wrote on each stream.
#pragma once

#include <sstream>
#include <string>

#include "tool/command_line.h"

namespace tpfasm::testing {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// `input` is what the standard input holds.
inline ToolRun captureTool(const tool::Arguments& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = tool::runTool(args, in, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace tpfasm::testing

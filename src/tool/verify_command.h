// tpfasm-tool verify: the round trip a user runs before trusting an edit.
// Each container is disassembled and checked, its text assembled back into
// a copy of it, and the copy compared with the container.
#pragma once

#include <iosfwd>
#include <string>

#include "tool/commands.h"

namespace tpfasm::tool {

inline constexpr const char* verifyUsage = "usage: tpfasm-tool verify CONTAINER...";

// One line per container ("identical", or "differs" with the first line
// whose words differ, or why it could not be verified), then a summary.
// Exit 0 when every container came back identical, 1 otherwise, 2 on a
// usage error.
int runVerify(const Arguments& args, std::ostream& out, std::ostream& err);

}  // namespace tpfasm::tool

// tpfasm-tool check: the per-file assembler's checks on a text, without
// writing anything.
#pragma once

#include "tool/subcommands.h"

namespace tpfasm::tool {

Subcommand checkSubcommand();

}  // namespace tpfasm::tool

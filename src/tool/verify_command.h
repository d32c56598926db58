// tpfasm-tool verify: the round trip a user runs before trusting an edit.
// Each container is disassembled and checked, its text assembled back into
// a copy of it, and the copy compared with the container.
#pragma once

#include "tool/subcommands.h"

// tpfasm-tool diff: the instruction-level difference of two programs,
// each given as a compiled shader or as an assembly text.
#pragma once

#include "tool/subcommands.h"

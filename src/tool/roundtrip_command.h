// tpfasm-tool roundtrip: the batch tool's three passes over game folders,
// on many threads, with a summary and a report of every shader. It writes
// exactly the files that tpfasm writes with the same folders in its game
// list (.txt, .cbo, lut.asm and the float debug file in the working
// directory), in the same content and order.
#pragma once

#include "driver/batch_steps.h"
#include "tool/subcommands.h"

namespace tpfasm::tool {

// The round trip over parsed arguments, with the steps it is given: the
// tool's are defaultBatchSteps(); a test hands in steps that fail.
int runRoundtrip(const CommandArguments& args, const Streams& streams, const BatchSteps& steps);

}  // namespace tpfasm::tool

// The number of threads of the subcommands that work on many files at once.
#pragma once

#include <string>

#include "tool/command_line.h"

namespace tpfasm::tool {

// "-j N", "--jobs=N": 1 to 1024 threads.
OptionSpec jobsOption();

// The threads asked for with jobsOption, the machine's hardware threads
// when none was asked; false with `error` set when N is not a number of
// threads.
bool threadsAsked(const CommandArguments& args, unsigned& threads, std::string& error);

}  // namespace tpfasm::tool

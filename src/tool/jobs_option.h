// The number of threads of the subcommands that work on many files at once.
#pragma once

#include <ostream>
#include <string>

#include "driver/pass_executor.h"
#include "tool/command_line.h"

namespace tpfasm::tool {

// "-j N", "--jobs=N": 1 to 1024 threads.
OptionSpec jobsOption();

// The threads asked for with jobsOption, the machine's hardware threads
// when none was asked; false with `error` set when N is not a number of
// threads.
bool threadsAsked(const CommandArguments& args, unsigned& threads, std::string& error);

// How `command` makes its threads: when the system makes fewer than asked
// (a process limit, too little address space; the default alone may ask
// for more than a limit allows), the work goes on with those it made, and
// `err` is told so once.
ThreadSetup threadSetup(const std::string& command, std::ostream& err);

}  // namespace tpfasm::tool

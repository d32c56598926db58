#include <iostream>

#include "platform/heap_tuning.h"
#include "platform/named_files.h"
#include "platform/process_end.h"
#include "tool/command_line.h"

int main(int argc, char** argv) {
    tpfasm::platform::tuneHeapForBatchRuns();
    tpfasm::platform::useBinaryStandardStreams();
    tpfasm::tool::Arguments args(argv + (argc > 0 ? 1 : 0), argv + argc);
    tpfasm::platform::endProcess(tpfasm::tool::runTool(args, std::cin, std::cout, std::cerr,
                                                        tpfasm::platform::standardInputIsTerminal()));
}

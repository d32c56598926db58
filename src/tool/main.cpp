/*
 * Runs the tool on the process's arguments and standard streams, prints the disassembler's note if
 * there is one, and ends the process with the run's status.
 */
#include <iostream>
#include <string>

#include "platform/heap_tuning.h"
#include "platform/named_files.h"
#include "platform/process_end.h"
#include "platform/shader_disassembler.h"
#include "tool/command_line.h"

int main(int argc, char** argv) {
    tpfasm::platform::tuneHeapForBatchRuns();
    tpfasm::platform::useBinaryStandardStreams();
    // Leaves out the program name; with argc 0 the list is empty.
    tpfasm::tool::Arguments args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = tpfasm::tool::runTool(args, std::cin, std::cout, std::cerr,
                                             tpfasm::platform::standardInputIsTerminal());
    const std::string note = tpfasm::platform::disassemblerNote();
    if (!note.empty()) std::cerr << "tpfasm-tool: " << note << '\n';
    tpfasm::platform::endProcess(status);
}

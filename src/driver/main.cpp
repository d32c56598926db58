// tpfasm: the batch tool. No arguments (--help and --version aside); see
// batch_run.h.
#include <iostream>
#include <string>
#include <vector>

#include "driver/batch_arguments.h"
#include "driver/batch_run.h"
#include "platform/files.h"
#include "platform/heap_tuning.h"
#include "platform/process_end.h"

int main(int argc, char** argv) {
    // An argc of 0 gives an empty range, where a fixed argv + 1 would start past its end. With
    // argc 3, args holds argv[1] and argv[2].
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto answered = tpfasm::answerBatchArguments(args, std::cout, std::cerr))
        tpfasm::platform::endProcess(*answered);
    // Done before runBatch, so that the whole run allocates from the tuned heap.
    tpfasm::platform::tuneHeapForBatchRuns();
    tpfasm::platform::endProcess(tpfasm::runBatch(tpfasm::platform::currentDirectory(), tpfasm::defaultBatchSteps(),
                                                  std::cout, std::cerr));
}

// tpfasm: the batch tool. No arguments; see batch_run.h.
#include <iostream>

#include "driver/batch_run.h"
#include "platform/files.h"
#include "platform/heap_tuning.h"
#include "platform/process_end.h"

// Tunes the heap before the batch starts, runs it in the current directory with the real steps,
// and hands its result to endProcess.
int main() {
    tpfasm::platform::tuneHeapForBatchRuns();
    tpfasm::platform::endProcess(tpfasm::runBatch(tpfasm::platform::currentDirectory(), tpfasm::defaultBatchSteps(),
                                                  std::cout, std::cerr));
}

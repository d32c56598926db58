#include "batch_entry.h"

#include <iostream>

#include "driver/batch_run.h"
#include "platform/files.h"

namespace tpfasm::hostile {

// What the tool's main does: the real steps, the console and the errors.
int runBatchTool() {
    return runBatch(platform::currentDirectory(), defaultBatchSteps(), std::cout, std::cerr);
}

}  // namespace tpfasm::hostile

// The batch tool's entry, run in the current working directory.
#pragma once

namespace tpfasm::hostile {

int runBatchTool();

}  // namespace tpfasm::hostile

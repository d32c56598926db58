// The batch tool's run: for every game folder, bin->asm over ShaderCache,
// asm->cbo over the texts just written, bin->asm over Mark, then the
// encoding table, with one console line per folder and per pass.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "driver/batch_steps.h"

namespace tpfasm {

// Exit statuses of the run.
inline constexpr int exitCompleted = 0;
inline constexpr int exitNoWorkingDirectory = 1;  // nothing read, written or printed
inline constexpr int exitRunEnded = 2;            // a file's step raised an error
// Completed, but not every file was made: a listed game folder that cannot
// be read (skipped), an output not created or not written whole, a rebuilt
// container that would not read back, a compiled shader that cannot be
// opened or larger than any real one, a listed name leading out of its
// folder. Each is named on the errors stream.
inline constexpr int exitOutputFailed = 3;

// Runs over the folders of `workingDirectory`'s gamelist.txt (relative
// folders are taken from `workingDirectory`; nullopt means it could not be
// read). The progress lines go to `console` and nothing else does; every
// file not made (see exitOutputFailed), and the error that ends a run
// (among them memory running out), are told on `errors` with the file's
// path.
int runBatch(const std::optional<std::string>& workingDirectory, const BatchSteps& steps,
             std::ostream& console, std::ostream& errors);

class RunCaches;

// The same run through caches its caller owns (the first form makes its
// own): a caller that runs the batch again may keep them warm.
int runBatch(const std::optional<std::string>& workingDirectory, const BatchSteps& steps, RunCaches& caches,
             std::ostream& console, std::ostream& errors);

}  // namespace tpfasm

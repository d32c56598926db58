// The batch tool's command line: no argument runs the batch; --help and
// --version answer and do nothing else; anything else is a usage error.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tpfasm {

inline constexpr int exitUsageError = 2;

// The exit status when the arguments are answered without a run (the usage
// text or the version on `out`, or a usage error on `err`); nullopt when
// there are none and the batch is to run.
std::optional<int> answerBatchArguments(const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err);

}  // namespace tpfasm

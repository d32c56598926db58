// Where the round trip's report may go: never over a file the round trip
// itself reads or writes.
#pragma once

#include <string>
#include <vector>

namespace tpfasm::tool {

// Why the report cannot go to `reportPath`, or empty when it can: its
// folder cannot be found, or it would go over one of the files a round
// trip over `folders` (relative to `workingDirectory`) reads or writes:
// the same file as any of them under another name or through a link, or a
// name in one of the folders that a pass reads or writes (a shader, its
// text or container, a Mark shader or text, lut.asm), whether it exists
// yet or not.
std::string reportProblem(const std::string& reportPath, const std::string& workingDirectory,
                        const std::vector<std::string>& folders);

}  // namespace tpfasm::tool

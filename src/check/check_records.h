// What the check leaves behind for one file, held back so that files
// checked side by side can add it to the run in the order of the files:
// the encoding log's entries and the float debug file's records, each in
// the order the check made them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/types.h"

namespace tpfasm {

struct CheckRecords {
    std::vector<std::pair<std::string, TokenList>> logEntries;
    std::vector<std::string> floatMisfits;  // whole records, as written to the file
};

// Adds `records` to the process-wide log and the float debug file, as if
// the check had made them now.
void commitCheckRecords(const CheckRecords& records);

}  // namespace tpfasm

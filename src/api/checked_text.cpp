#include "api/checked_text.h"

#include <set>

#include "check/check_records.h"
#include "check/disassemble_and_check.h"
#include "check/file_context.h"

namespace tpfasm::api {

CheckedText checkedText(const ByteBuffer& container) {
    CheckedText result;
    CheckRecords records;
    FileContext context;
    context.records = &records;
    result.status = disassembleAndCheck(container, result.text, context);
    // The log's keys: "!missing LINE" for a line without encoding, "LINE
    // orig" and "LINE fail" for one whose tokens differ.
    std::set<std::string> seen;
    for (const auto& [key, tokens] : records.logEntries) {
        std::string line;
        if (key.starts_with("!missing ")) line = key.substr(9);
        else if (key.size() > 5) line = key.substr(0, key.size() - 5);
        else continue;
        if (seen.insert(line).second) result.failedLines.push_back(line);
    }
    return result;
}

}  // namespace tpfasm::api

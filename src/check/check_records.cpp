/*
 * Replays held-back records in their order: a repeated key ends with its last tokens, while each
 * misfit is passed on.
 */
#include "check/check_records.h"

#include "check/check_line.h"
#include "check/float_debug_log.h"

namespace tpfasm {

void commitCheckRecords(const CheckRecords& records) {
    EncodingLog& log = encodingLog();
    for (const auto& [key, tokens] : records.logEntries) log[key] = tokens;
    for (const std::string& record : records.floatMisfits) writeFloatMisfitRecord(record);
}

}  // namespace tpfasm

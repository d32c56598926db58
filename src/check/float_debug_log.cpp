#include "check/float_debug_log.h"

#include <cstdio>

#include "check/check_records.h"
#include "platform/files.h"

namespace tpfasm {

namespace {

// Never closed: the runtime closes it at exit.
std::FILE* debugLog = nullptr;

}  // namespace

void recordFloatMisfit(CheckRecords* records, std::string_view result, std::string_view scientific, int exponent,
                       std::uint32_t word, std::uint32_t readBack) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "e:%d\no:%08X\nn:%08X\n\n", exponent, unsigned(word),
                  unsigned(readBack));
    std::string record(result);
    record.append("\ns:").append(scientific).append("\n").append(numbers);
    if (records) {
        records->floatMisfits.push_back(std::move(record));
        return;
    }
    writeFloatMisfitRecord(record);
}

void writeFloatMisfitRecord(const std::string& record) {
    if (debugLog == nullptr) debugLog = platform::openFile(floatDebugLogName, "wb");
    if (debugLog == nullptr) return;
    std::fwrite(record.data(), 1, record.size(), debugLog);
    // Records must survive an abnormal end of the run, which is when they
    // are read.
    std::fflush(debugLog);
}

}  // namespace tpfasm

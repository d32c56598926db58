#include "check/float_debug_log.h"

#include <cstdio>

#include "platform/files.h"

namespace tpfasm {

namespace {

// Never closed: the runtime closes it at exit.
std::FILE* debugLog = nullptr;

}  // namespace

void recordFloatMisfit(const std::string& result, const std::string& scientific, int exponent,
                       std::uint32_t word, std::uint32_t readBack) {
    if (debugLog == nullptr) debugLog = platform::openFile(floatDebugLogName, "wb");
    if (debugLog == nullptr) return;
    std::fprintf(debugLog, "%s\n", result.c_str());
    std::fprintf(debugLog, "s:%s\n", scientific.c_str());
    std::fprintf(debugLog, "e:%d\n", exponent);
    std::fprintf(debugLog, "o:%08X\n", unsigned(word));
    std::fprintf(debugLog, "n:%08X\n", unsigned(readBack));
    std::fprintf(debugLog, "\n");
    // Records must survive an abnormal end of the run, which is when they
    // are read.
    std::fflush(debugLog);
}

}  // namespace tpfasm

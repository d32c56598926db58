// The record of literal texts that do not read back to their bits. The
// file is opened on the first misfit of the process and then held open to
// the end of the process, so that one run's records share one file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tpfasm {

inline constexpr const char* floatDebugLogName = "Corvane_disassembly_debug.txt";

struct CheckRecords;

// One record of five lines and an empty line, appended to `records` (none:
// to the file at once). When the file cannot be opened the record is
// dropped and the next misfit tries again.
void recordFloatMisfit(CheckRecords* records, std::string_view result, std::string_view scientific, int exponent,
                       std::uint32_t word, std::uint32_t readBack);

// Writes one whole record as recordFloatMisfit formats it.
void writeFloatMisfitRecord(const std::string& record);

}  // namespace tpfasm

// Writing the encoding log to lut.asm.
#pragma once

#include <string>

#include "check/check_line.h"
#include "platform/files.h"

namespace tpfasm {

inline constexpr const char* encodingTableName = "lut.asm";

// One line per entry, in the log's order: the key, ":->", the first token
// with its opcode-token fields decoded, then every further token in hex.
std::string encodingTableText(const EncodingLog& log);

// Writes the process-wide log to `path`, put in place whole: a file that
// cannot be made, a short write or a failed close come back as such, and
// then the file there before stays as it was.
platform::WriteResult writeEncodingTable(const std::string& path);

// Writes lut.asm in the working directory; a file that cannot be written
// is skipped and the next call tries again. Callers that must know use
// writeEncodingTable(encodingTableName).
void writeEncodingTable();

}  // namespace tpfasm

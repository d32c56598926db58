/*
 * Reads a file through the platform layer; a failed read becomes an empty buffer.
 */
#include "driver/read_whole_file.h"

#include "platform/files.h"

namespace tpfasm {

ByteBuffer readWholeFile(const std::string& path) {
    return platform::readFile(path).value_or(ByteBuffer{});
}

}  // namespace tpfasm

/*
 * Writes a file and turns the outcome into an exit status.
 */
#include "tool/output_file.h"

#include "platform/files.h"

namespace tpfasm::tool {

int writeOutputFile(const std::string& path, const void* data, std::size_t size, std::ostream& err) {
    switch (platform::writeFile(path, data, size)) {
        case platform::WriteResult::ok:
            return 0;
        case platform::WriteResult::cannotOpen:
            err << "tpfasm-tool: cannot write " << path << "\n";
            return 1;
        case platform::WriteResult::writeFailed:
            break;
    }
    // Reached only when the file was opened but not written whole; after cannotOpen nothing is
    // removed, so whatever stands at the path stays.
    platform::removeWrittenFile(path);
    err << "tpfasm-tool: cannot write " << path << " (write failed; nothing kept)\n";
    return 1;
}

}  // namespace tpfasm::tool

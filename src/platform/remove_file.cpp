#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace tpfasm::platform {

bool removeWrittenFile(const std::string& path) {
    // Only a plain file: a failed write may have gone to a device or through
    // a link to one, and that must stay where it is.
    const std::filesystem::path native(nativePath(path));
    std::error_code error;
    if (!std::filesystem::is_regular_file(native, error)) return false;
    return std::filesystem::remove(native, error);
}

}  // namespace tpfasm::platform

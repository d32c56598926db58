/*
 * Tests for and creates folders through std::filesystem's error-code overloads, so that failures
 * come back as values instead of exceptions.
 */
#include "platform/named_folders.h"

#include <filesystem>
#include <system_error>

namespace tpfasm::platform {

bool isNamedFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::path(path), error);
}

FolderMade makeNamedFolder(const std::string& path) {
    const std::filesystem::path folder(path);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder, error)) return {true, ""};
    // Without an error so far, the path exists but is no folder, and the caller still needs a
    // reason.
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    return {false, error.message()};
}

}  // namespace tpfasm::platform

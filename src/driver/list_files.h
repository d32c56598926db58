// The entries of one folder that match a wildcard pattern, as full paths.
#pragma once

#include <string>
#include <vector>

namespace tpfasm {

// `folder` ends in a backslash; the result is `folder` followed by each
// matching entry's name (files and subfolders alike), in the platform
// layer's order; empty when nothing matches or the folder is missing.
std::vector<std::string> listFiles(const std::string& folder, const std::string& pattern);

}  // namespace tpfasm

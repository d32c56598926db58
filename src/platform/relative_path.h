// Anchoring a path of the game list or of the batch tool to a folder: the
// run works on folders relative to the working directory it was given.
#pragma once

#include <string>

namespace tpfasm::platform {

// True when `path` names its place without a working directory: it starts
// with a folder separator ('\\' or '/', on Linux too, where a leading
// backslash is the root), or, on Windows, with a drive letter and ':'.
bool isAnchoredPath(const std::string& path);

// `path` itself when it is anchored; otherwise `folder`, a separator and
// `path`. An empty folder leaves the path as it is.
std::string pathInFolder(const std::string& folder, const std::string& path);

}  // namespace tpfasm::platform

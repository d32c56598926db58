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

// `path` as messages show it: every folder separator of either kind
// written as the system's own ('/' on Linux, '\\' on Windows), so that a
// path the run formed from Windows spellings reads as the user's system
// names it. Only the words change: the path names the same place.
std::string shownPath(std::string path);

// True when `name`, a name that a folder listing reported, names an entry
// of that folder once joined to it, and nothing else. The paths the batch
// tool builds are Windows paths, whose backslashes are folder separators
// on Linux too; a Linux file named "..\\..\\notes.bin" would so name a
// file two folders up. Such a name, "." and "..", and a name holding a
// separator of either kind are not plain.
bool isPlainEntryName(const std::string& name);

}  // namespace tpfasm::platform

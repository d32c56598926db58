// Folders named on a command line: whether a name is one, and making one
// (with the folders it lies in) where a tool is to write files into it.
// Names are taken exactly as given, as named_files.h takes them.
#pragma once

#include <string>

namespace tpfasm::platform {

// True when `path` names an existing folder (through links).
bool isNamedFolder(const std::string& path);

struct FolderMade {
    bool ok = false;
    std::string reason;  // the system's words for the failure
};

// Makes the folder `path` and any folder above it that is missing; an
// existing folder is fine, a file of that name is a failure.
FolderMade makeNamedFolder(const std::string& path);

}  // namespace tpfasm::platform

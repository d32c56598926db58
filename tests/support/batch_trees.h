// Running the two programs as processes of their own in a folder, and
// reading back the whole tree of files a run leaves, for comparing the
// batch tool with the parallel round trip file by file.
#pragma once

#ifndef _WIN32

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace tpfasm::testing {

// Runs `command` (program and arguments, already quoted where needed) in
// `folder` with our own disassembler; stdout and stderr go to files there
// named after `name`. Returns the exit status, or -1.
inline int runProcessIn(const std::filesystem::path& folder, const std::string& command, const std::string& name) {
    const std::string line = "cd '" + folder.string() + "' && TPFASM_DISASSEMBLER=builtin " + command + " >'" +
                             name + ".out' 2>'" + name + ".err'";
    const int status = std::system(line.c_str());
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every plain file below `root` by its path relative to it, with its bytes;
// files named in `skip` (relative paths) are left out.
inline std::map<std::string, std::string> treeFiles(const std::filesystem::path& root,
                                                    const std::initializer_list<std::string>& skip = {}) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
        bool skipped = false;
        for (const std::string& s : skip) skipped = skipped || s == relative;
        if (!skipped) files[relative] = fileBytes(entry.path());
    }
    return files;
}

// The first file that differs between the two trees (by name or bytes),
// or an empty text when they are the same.
inline std::string firstTreeDifference(const std::map<std::string, std::string>& a,
                                       const std::map<std::string, std::string>& b) {
    for (const auto& [name, bytes] : a) {
        const auto other = b.find(name);
        if (other == b.end()) return name + " is missing from the second tree";
        if (other->second != bytes) return name + " differs";
    }
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) return name + " is missing from the first tree";
    return "";
}

}  // namespace tpfasm::testing

#endif  // _WIN32

// make_demo_shaders [--check] DEMO_FOLDER
//
// Builds every compiled shader that DEMO_FOLDER/shaders.txt lists ("SOURCE
// OUTPUT" per line, both relative to the folder) from its assembly text.
// Without --check the containers are written; with it they are compared
// with the files already there, and any difference fails.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "build_container.h"
#include "platform/files.h"

namespace {

struct Entry {
    std::string source;
    std::string output;
};

// Reads two blank-separated fields per line. A line with fewer than two, such as an empty one, is
// skipped silently, and anything after the second is ignored. False means only that the file did
// not open; an empty list is left to the caller.
bool readList(const std::string& path, std::vector<Entry>& entries) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Entry e;
        if (fields >> e.source >> e.output) entries.push_back(e);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tpfasm;
    // With three arguments the first must be exactly --check, otherwise the usage text is shown.
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::cerr << "usage: make_demo_shaders [--check] DEMO_FOLDER\n";
        return 2;
    }
    const std::string folder = argv[argc - 1];
    std::vector<Entry> entries;
    if (!readList(folder + "/shaders.txt", entries) || entries.empty()) {
        std::cerr << "make_demo_shaders: " << folder << "/shaders.txt: cannot be read or lists nothing\n";
        return 1;
    }
    // A failure is remembered here and the loop goes on, so one run reports every bad entry and
    // still handles the good ones.
    int status = 0;
    for (const Entry& e : entries) {
        const std::string source = folder + "/" + e.source;
        const std::string output = folder + "/" + e.output;
        const auto listing = platform::readFile(source);
        // Stands when the source has no readable content, since buildContainer is then not called;
        // otherwise buildContainer replaces it when it fails.
        std::string error = "cannot be read";
        const auto built = listing ? demo::buildContainer(*listing, error) : std::nullopt;
        if (!built) {
            std::cerr << "make_demo_shaders: " << source << ": " << error << '\n';
            status = 1;
        } else if (check) {
            // Both sides are optionals and built holds a value here, so an output that cannot be
            // read also counts as different.
            if (platform::readFile(output) != built) {
                std::cerr << "make_demo_shaders: " << output << ": differs from what "
                          << e.source << " assembles to (rebuild with the demo-shaders target)\n";
                status = 1;
            }
        } else if (platform::writeFile(output, built->data(), built->size()) !=
                   platform::WriteResult::ok) {
            std::cerr << "make_demo_shaders: " << output << ": cannot be written\n";
            status = 1;
        }
    }
    return status;
}

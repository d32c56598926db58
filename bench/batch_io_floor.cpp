// The batch tool's I/O floor as a process of its own, to be timed against
// the whole tool process in the same game folder:
//   batch_io_floor --make-folder DIR [COUNT]   game folder of COUNT corpus shaders (10000)
//   batch_io_floor --io-floor DIR              the three passes' file operations in DIR
// Then time `tpfasm` run in DIR against `batch_io_floor --io-floor DIR`.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "io_floor.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: batch_io_floor --make-folder DIR [COUNT] | --io-floor DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    if (mode == "--make-folder" && argc <= 4) {
        std::size_t count = 10000;
        if (argc == 4) {
            char* end = nullptr;
            const unsigned long long value = std::strtoull(argv[3], &end, 10);
            if (!end || *end || value == 0) return usage();
            count = std::size_t(value);
        }
        const std::string error = tpfasm::bench::makeGameFolder(folder, count);
        if (!error.empty()) {
            std::fprintf(stderr, "batch_io_floor: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %zu shaders in ShaderCache\n", folder.c_str(), count);
        return 0;
    }
    if (mode == "--io-floor" && argc == 3) {
        const auto figures = tpfasm::bench::ioFloor(folder);
        if (!figures.failure.empty()) {
            std::fprintf(stderr, "batch_io_floor: cannot read or write %s\n", figures.failure.c_str());
            return 1;
        }
        std::printf("%s: %zu files, %zu bytes read, %zu bytes written\n", folder.c_str(), figures.files,
                    figures.bytesRead, figures.bytesWritten);
        return 0;
    }
    return usage();
}

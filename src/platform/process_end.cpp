/*
 * Flushes the C++ streams first, as they may write through C's buffers, then ends at once.
 */
#include "platform/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace tpfasm::platform {

void endProcess(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace tpfasm::platform

#include "driver/progress_dots.h"

namespace tpfasm {

bool dotDue(std::size_t index, std::size_t count, std::size_t& dotsPrinted) {
    // index * 50 / count in double precision, truncated: it passes the
    // number of dots so far by at most one per file, and reaches 50 only
    // for index == count, which never comes.
    const double reached = double(index) * 50.0 / double(count);
    if (static_cast<std::size_t>(reached) <= dotsPrinted) return false;
    ++dotsPrinted;
    return true;
}

}  // namespace tpfasm

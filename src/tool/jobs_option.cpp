/*
 * Describes the -j option and turns its value into a thread count.
 */
#include "tool/jobs_option.h"

#include <charconv>

#include "driver/pass_executor.h"

namespace tpfasm::tool {

namespace {

constexpr unsigned jobsLimit = 1024;

}  // namespace

OptionSpec jobsOption() {
    return {"--jobs", "-j", "N", "work on N threads (default: the machine's hardware threads)"};
}

bool threadsAsked(const CommandArguments& args, unsigned& threads, std::string& error) {
    const auto text = args.value("--jobs");
    if (!text) {
        threads = hardwareThreads();
        return true;
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Parsing stops at the first character that is no digit, so the end is tested too: "8x" yields
    // 8 but is refused. A sign, a leading space or a number too large for unsigned sets ec.
    if (ec != std::errc() || end != text->data() + text->size() || value == 0 || value > jobsLimit) {
        error = "-j needs a number of threads from 1 to " + std::to_string(jobsLimit) + ", not '" + *text + "'";
        return false;
    }
    threads = value;
    return true;
}

}  // namespace tpfasm::tool

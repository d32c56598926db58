/*
 * Describes the -j option, turns its text into a thread count and supplies the message for a
 * system that starts fewer threads than asked.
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
    // from_chars takes no sign or leading space and stops at the first non-digit, so "8x" fails
    // the end check, and a number too large for unsigned fails through ec. On refusal threads
    // keeps its old value.
    if (ec != std::errc() || end != text->data() + text->size() || value == 0 || value > jobsLimit) {
        error = "-j needs a number of threads from 1 to " + std::to_string(jobsLimit) + ", not '" + *text + "'";
        return false;
    }
    threads = value;
    return true;
}

ThreadSetup threadSetup(const std::string& command, std::ostream& err) {
    ThreadSetup setup;
    // The command name is captured by copy but err by reference, so the stream must outlive the
    // returned setup.
    setup.fewer = [command, &err](unsigned made, unsigned asked, const std::string& why) {
        err << "tpfasm-tool " << command << ": ";
        if (made == 0) err << "no thread of the " << asked << " asked could be started (" << why << "); going on with one\n";
        else err << "only " << made << " of " << asked << " threads could be started (" << why << "); going on with " << made << "\n";
    };
    return setup;
}

}  // namespace tpfasm::tool

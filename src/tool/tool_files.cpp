/*
 * Reads whole inputs into memory and writes whole outputs, with "-" going to the standard streams
 * and other names to the platform layer. readInputFile prints nothing and returns the bytes or a
 * reason, so a caller can place the reason in its own output; readInput wraps it and prints the
 * reason on the error stream. The other functions settle what the names on a command line mean,
 * before a subcommand acts on them.
 */
#include "tool/tool_files.h"

#include <algorithm>
#include <cerrno>
#include <istream>
#include <iterator>
#include <ostream>

#include "platform/named_files.h"

namespace tpfasm::tool {

std::string inputName(const std::string& path) { return path == "-" ? "<stdin>" : path; }

std::string outputName(const std::string& path) { return path == "-" ? "<stdout>" : path; }

namespace {

std::string tooLargeReason(const InputLimit& limit) {
    // The shift drops any part of a MB, so the figure is exact only for limits that are whole MBs.
    return "larger than " + std::to_string(limit.bytes >> 20) + " MB, the most " + limit.kind +
           " may have; not read";
}

// The stream up to its end, or nullopt once it has given more than `limit`.
std::optional<ByteBuffer> readStream(std::istream& in, std::uint64_t limit) {
    ByteBuffer bytes;
    char block[65536];
    while (in) {
        in.read(block, sizeof block);
        // The last read usually comes up short and sets the fail state, but gcount still tells how
        // many bytes arrived. They are appended before the loop tests the stream again, or the
        // tail of the input would be lost.
        bytes.insert(bytes.end(), block, block + in.gcount());
        // Tested after each block, so an endless stream is given up at most one block past the
        // limit. An input of exactly `limit` bytes is accepted.
        if (bytes.size() > limit) return std::nullopt;
    }
    return bytes;
}

}  // namespace

InputRead readInputFile(const std::string& path, std::istream& in, const InputLimit& limit) {
    if (path == "-") {
        std::optional<ByteBuffer> bytes = readStream(in, limit.bytes);
        if (!bytes) return {std::nullopt, tooLargeReason(limit)};
        // The end of the input sets the eof and fail bits on a good read too; only the bad bit
        // tells a real error.
        if (in.bad()) return {std::nullopt, "the stream failed"};
        return {std::move(bytes), ""};
    }
    platform::NamedRead read = platform::readNamedFile(path, limit.bytes);
    if (read.tooLarge) return {std::nullopt, tooLargeReason(limit)};
    return {std::move(read.bytes), std::move(read.reason)};
}

std::optional<ByteBuffer> readInput(const std::string& path, const Streams& streams, const InputLimit& limit) {
    InputRead read = readInputFile(path, streams.in, limit);
    if (!read.bytes) streams.err << "tpfasm-tool: cannot read " << inputName(path) << ": " << read.reason << "\n";
    // The move is spelled out because a member of a local is not moved by a plain return.
    return std::move(read.bytes);
}

int writeOutput(const std::string& path, const void* data, std::size_t size, const Streams& streams) {
    if (path == "-") {
        // Cleared first, so that a code left by some earlier call is not reported as the reason
        // for this failure.
        errno = 0;
        streams.out.write(static_cast<const char*>(data), std::streamsize(size));
        // Without the flush, an error in writing the buffered bytes would show only after this
        // function had returned 0.
        streams.out.flush();
        if (!streams.out) {
            const int code = errno;
            streams.err << "tpfasm-tool: cannot write the standard output"
                        << (code ? ": " + platform::systemMessage(code) : std::string()) << "\n";
            return 1;
        }
        return 0;
    }
    const platform::NamedWrite written = platform::writeNamedFile(path, data, size);
    if (!written.ok) {
        streams.err << "tpfasm-tool: cannot write " << path << ": " << written.reason << "\n";
        return 1;
    }
    return 0;
}

bool outputIsAnInput(const std::string& output, const std::vector<std::string>& inputs, const Streams& streams) {
    if (output == "-") return false;
    for (const std::string& input : inputs) {
        // The standard input has no name to compare, so it is passed over.
        if (input == "-" || !platform::sameNamedFile(output, input)) continue;
        streams.err << "tpfasm-tool: " << output << " is the input " << input
                    << " (the same file); an input is never written over, nothing written\n";
        return true;
    }
    return false;
}

std::vector<std::string> namedOrStandardInput(const std::vector<std::string>& paths) {
    return paths.empty() ? std::vector<std::string>{"-"} : paths;
}

bool containerWouldBeTyped(const std::string& command, const CommandArguments& args, const Streams& streams) {
    if (!args.paths.empty() || !streams.inIsTerminal) return false;
    usageError(command, "needs CONTAINER (the standard input is a terminal)", streams.err);
    return true;
}

std::size_t standardInputCount(const std::vector<std::string>& paths) {
    return std::size_t(std::count(paths.begin(), paths.end(), "-"));
}

}  // namespace tpfasm::tool

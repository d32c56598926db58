#include "tool/verify_command.h"

#include <ostream>
#include <stdexcept>

#include "check/disassemble_and_check.h"
#include "container/checksum.h"
#include "rebuild/program_diff.h"
#include "rebuild/rebuild.h"
#include "tool/disassembly_failure.h"
#include "tool/tool_files.h"

namespace tpfasm::tool {

namespace {

enum class Outcome { identical, differs, failed };

// The first byte at which the two differ, or the shorter length.
std::size_t firstDifferentByte(const ByteBuffer& a, const ByteBuffer& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

bool storedChecksumIsWrong(const ByteBuffer& container) {
    ByteBuffer copy = container;
    storeContainerChecksum(copy);
    return copy != container;
}

// How the rebuilt copy differs from the original, in words for the user.
std::string describeDifference(const ByteBuffer& text, const ByteBuffer& original, const ByteBuffer& rebuilt) {
    if (const auto diff = findFirstDifference(text, original)) {
        if (diff->text.empty()) return "the program goes on after the text ends";
        std::string shown = diff->text;
        for (char& c : shown)
            if (c == '\n') c = ' ';
        return "line " + std::to_string(diff->lineNumber) + ": " + shown;
    }
    const std::size_t at = firstDifferentByte(original, rebuilt);
    if (at >= 4 && at < 20 && storedChecksumIsWrong(original) &&
        std::equal(original.begin() + 20, original.end(), rebuilt.begin() + 20, rebuilt.end()))
        return "only in the checksum: the container's stored checksum is not its checksum";
    return "outside the program, at byte " + std::to_string(at);
}

Outcome verifyOne(const std::string& path, const Streams& streams) {
    std::ostream& out = streams.out;
    const InputRead read = readInputFile(path, streams.in);
    if (!read.bytes) {
        out << inputName(path) << ": cannot be read: " << read.reason << "\n";
        return Outcome::failed;
    }
    const auto& container = read.bytes;
    ByteBuffer text;
    const std::int32_t status = disassembleAndCheck(*container, text);
    if (status == 1) {
        out << inputName(path) << ": " << disassemblyFailure(*container, status) << "\n";
        return Outcome::failed;
    }
    if (status < 0) {
        out << inputName(path) << ": cannot be disassembled: " << disassemblyFailure(*container, status) << "\n";
        return Outcome::failed;
    }
    ByteBuffer rebuilt;
    try {
        rebuilt = rebuildShaderChunk(text, *container);
    } catch (const std::exception& e) {
        out << inputName(path) << ": cannot be rebuilt (" << e.what() << ")\n";
        return Outcome::failed;
    }
    if (rebuilt == *container) {
        out << inputName(path) << ": identical\n";
        return Outcome::identical;
    }
    std::string why;
    try {
        why = describeDifference(text, *container, rebuilt);
    } catch (const std::exception& e) {
        why = e.what();
    }
    out << inputName(path) << ": differs, " << why << "\n";
    return Outcome::differs;
}

int runVerifyArguments(const CommandArguments& args, const Streams& streams) {
    if (args.output) return usageError("verify", "takes no -o", streams.err);
    if (args.paths.empty()) return usageError("verify", "needs CONTAINER", streams.err);
    if (standardInputCount(args.paths) > 1)
        return usageError("verify", "the standard input can be read once only", streams.err);
    std::size_t identical = 0, differs = 0, failed = 0;
    for (const std::string& path : args.paths) {
        switch (verifyOne(path, streams)) {
            case Outcome::identical: ++identical; break;
            case Outcome::differs: ++differs; break;
            case Outcome::failed: ++failed; break;
        }
    }
    std::ostream& out = streams.out;
    out << args.paths.size() << (args.paths.size() == 1 ? " file: " : " files: ") << identical << " identical, "
        << differs << " differ, " << failed << " not verified\n";
    out.flush();
    return identical == args.paths.size() ? 0 : 1;
}

}  // namespace

Subcommand verifySubcommand() {
    return {
        "verify",
        "verify CONTAINER...",
        "Tells whether each compiled shader comes back identical from its text.",
        "Arguments:\n"
        "  CONTAINER  a compiled shader (\"-\": standard input)\n"
        "\n"
        "Each container is disassembled and checked, its text assembled back into a\n"
        "copy of it, and the copy compared with it byte for byte. One line per\n"
        "container: \"identical\", \"differs\" with the first line whose tokens differ,\n"
        "or why it could not be verified; then a count. Run it on the shader you\n"
        "edited (the output of assemble) before trusting the edit.\n"
        "\n"
        "Exit status: 0 every container came back identical; 1 any did not, or could\n"
        "not be read or disassembled; 2 usage error.\n"
        "\n"
        "Example:\n"
        "  tpfasm-tool verify shader.cbo ShaderCache/*.bin\n",
        {},
        runVerifyArguments,
    };
}

}  // namespace tpfasm::tool

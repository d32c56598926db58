#include "tool/verify_command.h"

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "check/disassemble_and_check.h"
#include "container/checksum.h"
#include "rebuild/program_diff.h"
#include "rebuild/rebuild.h"
#include "platform/files.h"
#include "tool/command_line.h"

namespace tpfasm::tool {

namespace {

enum class Outcome { identical, differs, failed };

std::string hexStatus(std::int32_t status) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", unsigned(status));
    return hex;
}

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

Outcome verifyOne(const std::string& path, std::ostream& out) {
    const auto container = platform::readFile(path);
    if (!container) {
        out << path << ": cannot be read\n";
        return Outcome::failed;
    }
    ByteBuffer text;
    const std::int32_t status = disassembleAndCheck(*container, text);
    if (status == 1) {
        out << path << ": not a compiled shader (the container has no chunks)\n";
        return Outcome::failed;
    }
    if (status < 0) {
        out << path << ": cannot be disassembled (status " << hexStatus(status) << ")\n";
        return Outcome::failed;
    }
    ByteBuffer rebuilt;
    try {
        rebuilt = rebuildShaderChunk(text, *container);
    } catch (const std::exception& e) {
        out << path << ": cannot be rebuilt (" << e.what() << ")\n";
        return Outcome::failed;
    }
    if (rebuilt == *container) {
        out << path << ": identical\n";
        return Outcome::identical;
    }
    std::string why;
    try {
        why = describeDifference(text, *container, rebuilt);
    } catch (const std::exception& e) {
        why = e.what();
    }
    out << path << ": differs, " << why << "\n";
    return Outcome::differs;
}

}  // namespace

int runVerify(const Arguments& args, std::ostream& out, std::ostream& err) {
    const CommandArguments parsed = parseCommandArguments(args, {});
    if (parsed.help) {
        out << verifyUsage << "\n";
        return 0;
    }
    std::string error = parsed.error;
    if (error.empty() && parsed.output) error = "takes no -o";
    if (error.empty() && parsed.paths.empty()) error = "needs CONTAINER";
    if (!error.empty()) {
        err << "tpfasm-tool verify: " << error << "\n" << verifyUsage << "\n";
        return 2;
    }
    std::size_t identical = 0, differs = 0, failed = 0;
    for (const std::string& path : parsed.paths) {
        switch (verifyOne(path, out)) {
            case Outcome::identical: ++identical; break;
            case Outcome::differs: ++differs; break;
            case Outcome::failed: ++failed; break;
        }
    }
    out << parsed.paths.size() << (parsed.paths.size() == 1 ? " file: " : " files: ") << identical
        << " identical, " << differs << " differ, " << failed << " not verified\n";
    out.flush();
    return identical == parsed.paths.size() ? 0 : 1;
}

int runVerify(const Arguments& args) { return runVerify(args, std::cout, std::cerr); }

}  // namespace tpfasm::tool

#include "tool/disassemble_command.h"

#include <cstdio>
#include <iostream>
#include <set>

#include "check/check_line.h"
#include "check/disassemble_and_check.h"
#include "platform/files.h"
#include "platform/shader_disassembler.h"
#include "tool/command_line.h"
#include "tool/output_file.h"

namespace tpfasm::tool {

namespace {

std::string statusText(std::int32_t status) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", unsigned(status));
    return hex;
}

// The failing lines of this run, once each: their keys in the encoding log
// end in " orig" and " fail", or begin with "!missing ".
std::set<std::string> failedLines(const EncodingLog& before, const EncodingLog& after) {
    std::set<std::string> lines;
    for (const auto& [key, tokens] : after) {
        if (before.count(key) && before.at(key) == tokens) continue;
        if (key.starts_with("!missing ")) lines.insert(key.substr(9));
        else if (key.size() > 5) lines.insert(key.substr(0, key.size() - 5));
    }
    return lines;
}

// The text of the container, checked or raw; false (with the message
// written) when there is none.
bool disassembledText(const DisassembleOptions& options, const ByteBuffer& container, std::string& text,
                      std::ostream& err) {
    std::int32_t status;
    if (options.raw) {
        status = platform::disassemble(container.data(), container.size(), disassembleFlags, text);
    } else {
        const EncodingLog before = encodingLog();
        ByteBuffer out;
        status = disassembleAndCheck(container, out);
        text.assign(out.begin(), out.end());
        if (status == 0) {
            for (const std::string& line : failedLines(before, encodingLog()))
                err << options.container << ": warning: does not assemble back to its tokens: " << line << "\n";
        }
    }
    if (status == 1) {
        err << "tpfasm-tool: " << options.container << ": not a compiled shader (the container has no chunks)\n";
        return false;
    }
    if (status < 0) {
        err << "tpfasm-tool: " << options.container << ": cannot be disassembled (status " << statusText(status)
            << ")\n";
        return false;
    }
    return true;
}

int writeText(const DisassembleOptions& options, const std::string& text, std::ostream& out, std::ostream& err) {
    if (options.output.empty()) {
        out.write(text.data(), std::streamsize(text.size()));
        out.flush();
        if (!out) {
            err << "tpfasm-tool: cannot write the standard output\n";
            return 1;
        }
        return 0;
    }
    return writeOutputFile(options.output, text.data(), text.size(), err);
}

}  // namespace

ParsedDisassemble parseDisassembleArguments(const Arguments& args) {
    const CommandArguments common = parseCommandArguments(args, {"--raw"});
    ParsedDisassemble parsed;
    parsed.help = common.help;
    parsed.error = common.error;
    if (!parsed.error.empty() || parsed.help) return parsed;
    if (common.paths.size() != 1) {
        parsed.error = common.paths.empty() ? "needs CONTAINER" : "takes one CONTAINER";
        return parsed;
    }
    parsed.options.container = common.paths[0];
    parsed.options.output = common.output.value_or("");
    parsed.options.raw = common.has("--raw");
    return parsed;
}

int runDisassemble(const DisassembleOptions& options, std::ostream& out, std::ostream& err) {
    const auto container = platform::readFile(options.container);
    if (!container) {
        err << "tpfasm-tool: cannot read " << options.container << "\n";
        return 1;
    }
    std::string text;
    if (!disassembledText(options, *container, text, err)) return 1;
    return writeText(options, text, out, err);
}

int runDisassemble(const Arguments& args, std::ostream& out, std::ostream& err) {
    const ParsedDisassemble parsed = parseDisassembleArguments(args);
    if (parsed.help) {
        out << disassembleUsage << "\n";
        return 0;
    }
    if (!parsed.error.empty()) {
        err << "tpfasm-tool disassemble: " << parsed.error << "\n" << disassembleUsage << "\n";
        return 2;
    }
    return runDisassemble(parsed.options, out, err);
}

int runDisassemble(const Arguments& args) { return runDisassemble(args, std::cout, std::cerr); }

}  // namespace tpfasm::tool

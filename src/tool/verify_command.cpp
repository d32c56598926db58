#include "tool/verify_command.h"

#include <new>
#include <ostream>
#include <sstream>
#include <vector>

#include "check/check_records.h"
#include "driver/pass_executor.h"
#include "tool/jobs_option.h"
#include "tool/tool_files.h"
#include "tpfasm/tpfasm.h"

namespace tpfasm::tool {

namespace {

// Equivalent: the program differs by no-op operand extensions alone;
// uncarried: by a custom-data block the text cannot carry.
enum class Outcome { identical, equivalent, uncarried, differs, failed };

Outcome verifyContainer(const std::string& path, const Streams& streams) {
    std::ostream& out = streams.out;
    const InputRead read = readInputFile(path, streams.in, containerInput);
    if (!read.bytes) {
        out << inputName(path) << ": cannot be read: " << read.reason << "\n";
        return Outcome::failed;
    }
    const api::VerifyResult result = api::verify(*read.bytes);
    switch (result.verdict) {
        case api::Verdict::identical: out << inputName(path) << ": identical\n"; return Outcome::identical;
        case api::Verdict::differs:
            out << inputName(path) << (result.limit == api::TextLimit::noOpOperandExtension ? ": equivalent: " : ": differs, ")
                << result.message << "\n";
            switch (result.limit) {
                case api::TextLimit::noOpOperandExtension: return Outcome::equivalent;
                case api::TextLimit::customDataBlock: return Outcome::uncarried;
                case api::TextLimit::none: break;
            }
            return Outcome::differs;
        case api::Verdict::failed: break;
    }
    out << inputName(path) << ": " << result.message << "\n";
    return Outcome::failed;
}

// One container's verdict; memory running out on one fails that one alone.
Outcome verifyOne(const std::string& path, const Streams& streams) {
    try {
        return verifyContainer(path, streams);
    } catch (const std::bad_alloc&) {
        streams.out << inputName(path) << ": out of memory\n";
        return Outcome::failed;
    }
}

int runVerifyArguments(const CommandArguments& args, const Streams& streams) {
    if (args.output) return usageError("verify", "takes no -o", streams.err);
    if (containerWouldBeTyped("verify", args, streams)) return 2;
    const std::vector<std::string> paths = namedOrStandardInput(args.paths);
    if (standardInputCount(paths) > 1)
        return usageError("verify", "the standard input can be read once only", streams.err);
    unsigned threads = 1;
    std::string error;
    if (!threadsAsked(args, threads, error)) return usageError("verify", error, streams.err);
    // The containers are verified side by side; each one's lines, and what
    // its check recorded, come out in the order of the arguments.
    struct Verified {
        std::ostringstream lines;
        CheckRecords records;
        Outcome outcome = Outcome::failed;
    };
    std::vector<Verified> verified(paths.size());
    std::size_t identical = 0, equivalent = 0, uncarried = 0, differs = 0, failed = 0;
    std::ostream& out = streams.out;
    PassExecutor(threads).run(
        paths.size(),
        [&](std::size_t i) {
            Verified& v = verified[i];
            std::ostringstream unused;
            const Streams own{streams.in, v.lines, unused};
            CheckCapture capture(v.records);
            v.outcome = verifyOne(paths[i], own);
        },
        [&](std::size_t i) {
            Verified& v = verified[i];
            commitCheckRecords(v.records);
            out << v.lines.str();
            switch (v.outcome) {
                case Outcome::identical: ++identical; break;
                case Outcome::equivalent: ++equivalent; break;
                case Outcome::uncarried: ++uncarried; break;
                case Outcome::differs: ++differs; break;
                case Outcome::failed: ++failed; break;
            }
            v = Verified{};
        });
    out << paths.size() << (paths.size() == 1 ? " file: " : " files: ") << identical << " identical, ";
    // Differences the text cannot carry are counted apart, when there are any.
    if (equivalent != 0) out << equivalent << " equivalent (no-op operand extensions dropped), ";
    if (uncarried != 0) out << uncarried << " with a custom-data block the text cannot carry, ";
    out << differs << " differ, " << failed << " not verified\n";
    out.flush();
    return identical == paths.size() ? 0 : 1;
}

}  // namespace

Subcommand verifySubcommand() {
    return {
        "verify",
        "verify [-j N] [CONTAINER...]",
        "Tells whether each compiled shader comes back identical from its text.",
        "Arguments:\n"
        "  CONTAINER  a compiled shader (\"-\", or none given: standard input)\n"
        "\n"
        "Each container is disassembled and checked, its text assembled back into a\n"
        "copy of it, and the copy compared with it byte for byte. One line per\n"
        "container: \"identical\", \"differs\" with the first line whose tokens differ,\n"
        "or why it could not be verified; then a count. A difference the text cannot\n"
        "carry is named and counted apart: \"equivalent: a no-op operand extension\n"
        "dropped\" (an operand extension that changes nothing, which the text leaves\n"
        "out), \"differs, the program holds a custom-data block the text cannot\n"
        "carry\". Run it on the shader you\n"
        "edited (the output of assemble) before trusting the edit. The containers\n"
        "are verified side by side (-j N: on N threads, by default the machine's);\n"
        "the lines keep the order of the arguments.\n"
        "\n"
        "Exit status: 0 every container came back identical; 1 any did not, or could\n"
        "not be read or disassembled; 2 usage error.\n"
        "\n"
        "Example:\n"
        "  tpfasm-tool verify -j 8 shader.cbo ShaderCache/*.bin\n",
        {jobsOption()},
        runVerifyArguments,
    };
}

}  // namespace tpfasm::tool

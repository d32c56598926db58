/*
 * Round-trips each container through api::verify, optionally compares it with a reference program,
 * and prints a line for each and then the counts. runVerifyArguments settles usage errors and
 * reads the reference before any container is touched, then gives PassExecutor two functions: one
 * fills a container's own slot in a vector, the other prints that slot and adds its outcome to the
 * counts. The workers share only the paths, the reference, which they just read, and the input
 * stream, which at most one of them uses. A container that fails becomes a line and an outcome,
 * and the others still run.
 */
#include "tool/verify_command.h"

#include <algorithm>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "driver/pass_executor.h"
#include "tool/jobs_option.h"
#include "tool/tool_files.h"
#include "tpfasm/tpfasm.h"

namespace tpfasm::tool {

namespace {

// Equivalent: the program differs by no-op operand extensions alone;
// uncarried: by a custom-data block the text cannot carry.
enum class Outcome { identical, equivalent, uncarried, differs, failed };

// The shader given with --against, read once.
struct Reference {
    // As shown in messages, so "<stdin>" when the reference came from the standard input.
    std::string name;
    ByteBuffer bytes;
};

// The defaults stand for a container that gave no answer: returning {} counts it as failed and as
// not having the reference's program.
struct Verdict {
    Outcome outcome = Outcome::failed;
    bool sameAsReference = false;
};

// "against REF: the same program", or how many instructions differ and the
// first of them, or why the two cannot be compared.
std::string comparedWith(const ByteBuffer& container, const Reference& reference, bool& same) {
    // The container goes in without a name and the reference with one, so a diagnostic about the
    // reference's text can say where it is from.
    const api::DiffResult d = api::diff(container, reference.bytes, {"", reference.name});
    same = d.ok && d.same;
    std::string said = "against " + reference.name + ": ";
    if (!d.ok) {
        // Warnings or notes may come before the error that stopped the comparison, so the first of
        // error severity is looked for. When there is none, the line goes without a reason.
        const auto error = std::find_if(d.diagnostics.begin(), d.diagnostics.end(),
                                        [](const api::Diagnostic& x) { return x.severity == api::Severity::error; });
        return said + "cannot be compared" +
               (error == d.diagnostics.end() ? std::string() : " (" + api::formatDiagnostic(*error) + ")");
    }
    if (d.same) return said + "the same program";
    // Long lines are cut to 100 characters in all: 97 of the text and the three dots. A line of
    // exactly 100 is kept whole.
    std::string text = d.lineText.size() > 100 ? d.lineText.substr(0, 97) + "..." : d.lineText;
    return said + std::to_string(d.differingInstructions) +
           (d.differingInstructions == 1 ? " instruction differs" : " instructions differ") + ", the first at line " +
           std::to_string(d.line) + ": " + text;
}

// The round trip's verdict, written without its line end.
Outcome roundTrip(const ByteBuffer& container, const std::string& path, std::ostream& out) {
    const api::VerifyResult result = api::verify(container);
    switch (result.verdict) {
        case api::Verdict::identical: out << inputName(path) << ": identical"; return Outcome::identical;
        case api::Verdict::differs:
            // The verdict `differs` covers three outcomes. A dropped no-op extension is worded as
            // equivalent; a custom-data block and a plain difference both begin with "differs",
            // and for the block the message says more.
            out << inputName(path) << (result.limit == api::TextLimit::noOpOperandExtension ? ": equivalent: " : ": differs, ")
                << result.message;
            switch (result.limit) {
                case api::TextLimit::noOpOperandExtension: return Outcome::equivalent;
                case api::TextLimit::customDataBlock: return Outcome::uncarried;
                // Leaves the inner switch only, and so reaches the plain `differs` below.
                case api::TextLimit::none: break;
            }
            return Outcome::differs;
        // Goes on to the message after the switch, which gives the reason for the failure.
        case api::Verdict::failed: break;
    }
    out << inputName(path) << ": " << result.message;
    return Outcome::failed;
}

Verdict verifyContainer(const std::string& path, const Streams& streams, const Reference* reference) {
    std::ostream& out = streams.out;
    const InputRead read = readInputFile(path, streams.in, containerInput);
    if (!read.bytes) {
        // The reason goes on the container's own result line, not the error stream, so it keeps
        // its place among the other lines.
        out << inputName(path) << ": cannot be read: " << read.reason << "\n";
        return {};
    }
    Verdict verdict;
    verdict.outcome = roundTrip(*read.bytes, path, out);
    // Made whatever the round trip's outcome was: a container that differs from its own text can
    // still have the reference's program. The line end is held back until here so that both
    // answers share one line.
    if (reference) out << "; " << comparedWith(*read.bytes, *reference, verdict.sameAsReference);
    out << "\n";
    return verdict;
}

// One container's verdict; memory running out on one fails that one alone.
Verdict verifyOne(const std::string& path, const Streams& streams, const Reference* reference) {
    // Caught here, inside the work for one path, so that the exception does not reach the executor
    // and end the run for the other containers.
    try {
        return verifyContainer(path, streams, reference);
    } catch (const std::bad_alloc&) {
        streams.out << inputName(path) << ": out of memory\n";
        return {};
    }
}

int runVerifyArguments(const CommandArguments& args, const Streams& streams) {
    if (args.output) return usageError("verify", "takes no -o", streams.err);
    // Has to come before the empty path list is replaced by "-", since it looks for a list with no
    // names in it.
    if (containerWouldBeTyped("verify", args, streams)) return 2;
    const std::vector<std::string> paths = namedOrStandardInput(args.paths);
    const std::optional<std::string> against = args.value("--against");
    // The reference counts as an input here: `verify - --against -` gives two uses of the standard
    // input and is refused, as a second reader would find it already drained. This is also what
    // lets the workers share streams.in, since no two of them can read from it.
    std::vector<std::string> inputs = paths;
    if (against) inputs.push_back(*against);
    if (standardInputCount(inputs) > 1)
        return usageError("verify", "the standard input can be read once only", streams.err);
    unsigned threads = 1;
    std::string error;
    if (!threadsAsked(args, threads, error)) return usageError("verify", error, streams.err);
    std::optional<Reference> reference;
    if (against) {
        // The reference may be an assembly text as well as a container, so it is read under the
        // limit for texts. It is read here, ahead of the containers, and without it the run ends
        // with status 1 and no container verified.
        auto bytes = readInput(*against, streams, textInput);
        if (!bytes) return 1;
        reference = Reference{inputName(*against), std::move(*bytes)};
    }
    // The containers are verified side by side; each one's lines come out
    // in the order of the arguments.
    struct Verified {
        std::ostringstream lines;
        Verdict verdict;
    };
    std::vector<Verified> verified(paths.size());
    std::size_t identical = 0, equivalent = 0, uncarried = 0, differs = 0, failed = 0, sameAsReference = 0;
    std::ostream& out = streams.out;
    PassExecutor(threads, threadSetup("verify", streams.err)).run(
        paths.size(),
        [&](std::size_t i) {
            Verified& v = verified[i];
            // Takes the place of the error stream. What goes wrong with a container is written to
            // its lines, so nothing is lost with it.
            std::ostringstream unused;
            const Streams own{streams.in, v.lines, unused};
            // A null pointer means that no --against was given, and the comparison is then left
            // out.
            v.verdict = verifyOne(paths[i], own, reference ? &*reference : nullptr);
        },
        [&](std::size_t i) {
            Verified& v = verified[i];
            out << v.lines.str();
            if (v.verdict.sameAsReference) ++sameAsReference;
            switch (v.verdict.outcome) {
                case Outcome::identical: ++identical; break;
                case Outcome::equivalent: ++equivalent; break;
                case Outcome::uncarried: ++uncarried; break;
                case Outcome::differs: ++differs; break;
                case Outcome::failed: ++failed; break;
            }
            // Frees the text of a container as soon as it is printed, so a long list does not hold
            // all its lines to the end.
            v = Verified{};
        });
    // With three containers, two of them identical and one not readable, this gives "3 files: 2
    // identical, 0 differ, 1 not verified".
    out << paths.size() << (paths.size() == 1 ? " file: " : " files: ") << identical << " identical, ";
    // Differences the text cannot carry are counted apart, when there are any.
    if (equivalent != 0) out << equivalent << " equivalent (no-op operand extensions dropped), ";
    if (uncarried != 0) out << uncarried << " with a custom-data block the text cannot carry, ";
    out << differs << " differ, " << failed << " not verified";
    // The second figure is what is left over, so it also takes in containers that could not be
    // read or compared. With 5 paths and 3 the same, it says 2 another.
    if (reference)
        out << "; " << sameAsReference << " the same program as " << reference->name << ", "
            << paths.size() - sameAsReference << " another";
    out << "\n";
    out.flush();
    // The && binds before the ?:, so both conditions must hold for 0. An equivalent or uncarried
    // container is not counted as identical and so gives 1, even though it is reported apart from
    // the ones that differ.
    return identical == paths.size() && (!reference || sameAsReference == paths.size()) ? 0 : 1;
}

}  // namespace

// The name "--against" in the options must stay the same as the one runVerifyArguments asks for,
// and the exit statuses in the help are the ones it returns.
Subcommand verifySubcommand() {
    return {
        "verify",
        "verify [-j N] [--against REF] [CONTAINER...]",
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
        "A container that comes back identical tells only that it holds what its own\n"
        "text says. --against REF (a compiled shader, or a text assembled against each\n"
        "CONTAINER as assemble takes an edit) compares each container's program with\n"
        "REF's as diff does, and the line says so: \"against REF: the same program\",\n"
        "or how many instructions differ and the first of them (a line of the\n"
        "program's listing, as diff numbers it).\n"
        "\n"
        "Exit status: 0 every container came back identical (and with --against has\n"
        "REF's program); 1 any did not, or could not be read or disassembled; 2 usage\n"
        "error.\n"
        "\n"
        "Example:\n"
        "  tpfasm-tool verify -j 8 shader.cbo ShaderCache/*.bin\n"
        "  tpfasm-tool verify shader.cbo --against shader.bin\n",
        {jobsOption(), {"--against", "", "REF", "compare each program with REF's, instruction by instruction"}},
        runVerifyArguments,
    };
}

}  // namespace tpfasm::tool

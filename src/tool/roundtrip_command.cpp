#include "tool/roundtrip_command.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <new>
#include <unordered_map>
#include <string>
#include <vector>

#include "check/check_line.h"
#include "driver/batch_steps.h"
#include "driver/folder_passes.h"
#include "platform/named_files.h"
#include "platform/relative_path.h"
#include "tool/jobs_option.h"
#include "tool/json_text.h"
#include "tool/report_place.h"
#include "tool/subcommands.h"

namespace tpfasm::tool {

namespace {

struct FolderFigures {
    std::size_t shaders = 0;
    std::size_t identical = 0;
    std::size_t differing = 0;
    // Not identical, by a difference the text cannot carry alone: no-op
    // operand extensions, or a custom-data block.
    std::size_t equivalent = 0;
    std::size_t uncarried = 0;
    // Containers (ShaderCache or Mark) that could not be read, or whose
    // work raised an error (memory running out among them).
    std::size_t unreadable = 0;
    // Inputs, and folders, not worked on: a name leading out of its folder,
    // an input larger than any real one, a subfolder linking out.
    std::size_t skipped = 0;
    // Outputs (.txt, .cbo, lut.asm) that were not made.
    std::size_t notMade = 0;
};

// The instruction texts a file's check put into the log: each entry's key
// without its " orig", " fail" or "!missing " mark, each text once.
std::vector<std::string> loggedLines(const CheckRecords& records) {
    // Searched from the front for duplicates instead of sorted, so the texts keep the order of the
    // log entries. "add orig" and "add fail" end up as one "add".
    std::vector<std::string> lines;
    for (const auto& [key, tokens] : records.logEntries) {
        std::string line = key;
        // The lengths match the marks: nine characters for "!missing ", five for the two endings.
        // At most one mark is taken off a key.
        if (line.rfind("!missing ", 0) == 0) line.erase(0, 9);
        else if (line.size() >= 5 && (line.ends_with(" orig") || line.ends_with(" fail"))) line.resize(line.size() - 5);
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(std::move(line));
    }
    return lines;
}

std::string errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// A shader's name as the passes over one folder meet it: the compiled
// shader's path with ASCII case folded, since a text or container names
// its shader in its own case (the folder matches names regardless of it).
std::string shaderKey(std::string path) {
    for (char& c : path)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return path;
}

// What became of one shader over the passes of its folder.
struct ShaderFate {
    std::string shader;                 // as its pass first named it
    std::vector<std::string> lutLines;  // what its check put into lut.asm
    struct NotMade {
        std::string file, why;
    };
    std::vector<NotMade> notMade;  // its outputs that were not made
    std::string skipped;           // why it was not worked on
    std::string error;             // why it could not be read, or what its work raised
    bool settled = false;          // counted and reported
};

// Counts the folder's outcomes, names on the error stream every file that
// was not made, and writes one report line per shader: every shader the
// passes list is counted once, whatever became of it.
class Tally : public PassListener {
public:
    // A null report turns the JSON lines off while the figures are still counted. The folder's
    // name, the report and the stream are not copied, so they must outlive the Tally.
    Tally(const std::string& folder, std::string* report, std::ostream& err)
        : folder_(folder), report_(report), err_(err) {}

    void passStarted(PassKind pass, std::size_t files) override {
        if (pass == PassKind::disassembly) figures.shaders = files;
    }

    void fileDone(PassKind pass, std::size_t, std::size_t, FileOutcome& outcome) override {
        ShaderFate mark;
        ShaderFate& fate = pass == PassKind::validation ? mark : fateOf(outcome.input);
        if (fate.shader.empty()) fate.shader = outcome.input;
        note(outcome, fate);
        switch (pass) {
            case PassKind::disassembly:
                if (report_) fate.lutLines = loggedLines(outcome.records);
                break;
            case PassKind::assembly: settle(fate, &outcome); break;
            case PassKind::validation:
                if (report_) fate.lutLines = loggedLines(outcome.records);
                settle(fate, nullptr, "validation");
                break;
        }
    }

    // A shader whose text was not made (its work failed, or the text could
    // not be written) has no turn in the assembly pass: it is settled here.
    void passEnded(PassKind pass) override {
        if (pass != PassKind::assembly) return;
        for (const std::string& key : order_) {
            ShaderFate& fate = fates_.at(key);
            if (!fate.settled) settle(fate, nullptr);
        }
    }

    void passSkipped(PassKind, const std::string& folder, const std::string& why) override {
        ++figures.skipped;
        told(folder, why);
    }

    FolderFigures figures;

private:
    ShaderFate& fateOf(const std::string& input) {
        std::string key = shaderKey(input);
        auto [it, added] = fates_.try_emplace(key);
        if (added) order_.push_back(std::move(key));
        return it->second;
    }

    void told(const std::string& file, const std::string& what) {
        err_ << "tpfasm-tool roundtrip: " << file << ": " << what << '\n';
    }

    // What a pass left undone for the shader: each is told at once.
    void note(const FileOutcome& outcome, ShaderFate& fate) {
        if (!outcome.problem.empty()) {
            told(outcome.problemFile, outcome.problem);
            switch (outcome.problemKind) {
                case FileProblem::skipped: fate.skipped = outcome.problem; break;
                case FileProblem::unreadable: fate.error = outcome.problem; break;
                case FileProblem::notWritten: notMade(fate, outcome.problemFile, outcome.problem); break;
                case FileProblem::none: break;
            }
        }
        if (outcome.written == platform::WriteResult::cannotOpen) {
            told(outcome.output, "could not be created");
            notMade(fate, outcome.output, "could not be created");
        } else if (outcome.written == platform::WriteResult::writeFailed) {
            told(outcome.output, "could not be written whole");
            notMade(fate, outcome.output, "could not be written whole");
        }
        if (outcome.error) {
            const std::string what = errorText(outcome.error);
            told(outcome.input, what);
            if (fate.error.empty()) fate.error = what;
        }
    }

    void notMade(ShaderFate& fate, const std::string& file, const std::string& why) {
        ++figures.notMade;
        fate.notMade.push_back({file, why});
    }

    // The shader's verdict, counted once: from its rebuilt container when
    // the assembly pass made one (`rebuilt`), else from what kept it from
    // one; `kind` names a shader that is not rebuilt (a Mark shader).
    void settle(ShaderFate& fate, const FileOutcome* rebuilt, const char* kind = nullptr) {
        if (fate.settled) return;
        fate.settled = true;
        const bool made = rebuilt && rebuilt->written == platform::WriteResult::ok &&
                          rebuilt->problemKind != FileProblem::notWritten;
        const char* verdict = "not made";
        if (!fate.skipped.empty()) {
            ++figures.skipped;
            verdict = "skipped";
        } else if (!fate.error.empty()) {
            ++figures.unreadable;
            verdict = "unreadable";
        } else if (kind) {
            verdict = kind;
        } else if (!made) {
            // Counted among the outputs not made.
        } else if (rebuilt->identical) {
            ++figures.identical;
            verdict = "identical";
        } else if (rebuilt->limit == TextLimit::noOpOperandExtension) {
            ++figures.equivalent;
            verdict = "equivalent";
        } else if (rebuilt->limit == TextLimit::customDataBlock) {
            ++figures.uncarried;
            verdict = "uncarried";
        } else {
            ++figures.differing;
            verdict = "different";
        }
        if (report_) reportLine(fate, rebuilt, verdict);
    }

    void reportLine(const ShaderFate& fate, const FileOutcome* rebuilt, const char* verdict) {
        std::string& r = *report_;
        r += "{\"folder\":";
        appendJsonString(r, folder_);
        r += ",\"shader\":";
        appendJsonString(r, fate.shader);
        r += ",\"verdict\":\"";
        r += verdict;
        r += '"';
        if (!fate.skipped.empty()) {
            r += ",\"reason\":";
            appendJsonString(r, fate.skipped);
        }
        if (!fate.error.empty()) {
            r += ",\"error\":";
            appendJsonString(r, fate.error);
        }
        if (rebuilt && rebuilt->limit != TextLimit::none) {
            r += ",\"reason\":";
            appendJsonString(r, textLimitReason(rebuilt->limit));
        }
        if (!fate.notMade.empty()) {
            r += ",\"notMade\":[";
            for (std::size_t k = 0; k < fate.notMade.size(); ++k) {
                r += k ? ",{\"file\":" : "{\"file\":";
                appendJsonString(r, fate.notMade[k].file);
                r += ",\"why\":";
                appendJsonString(r, fate.notMade[k].why);
                r += '}';
            }
            r += ']';
        }
        if (rebuilt && rebuilt->difference) {
            const ProgramDifference& d = *rebuilt->difference;
            r += ",\"firstDifference\":{\"line\":" + std::to_string(d.lineNumber) + ",\"text\":";
            appendJsonString(r, d.text);
            r += ",\"expected\":";
            appendJsonWords(r, d.expected);
            r += ",\"produced\":";
            appendJsonWords(r, d.produced);
            r += '}';
        }
        r += ",\"lutLines\":[";
        for (std::size_t k = 0; k < fate.lutLines.size(); ++k) {
            if (k) r += ',';
            appendJsonString(r, fate.lutLines[k]);
        }
        r += "]}\n";
    }

    const std::string& folder_;
    std::string* report_;
    std::ostream& err_;
    std::unordered_map<std::string, ShaderFate> fates_;
    std::vector<std::string> order_;  // the keys of fates_ in the order first met
};

// The lines of the encoding table as it was written: one per entry, and
// one more for every line feed inside a key (a constant-buffer block).
std::size_t tableLines(const EncodingLog& log) {
    // A key with two line feeds counts as three lines.
    std::size_t lines = 0;
    for (const auto& [key, tokens] : log) lines += 1 + std::size_t(std::count(key.begin(), key.end(), '\n'));
    return lines;
}

}  // namespace

int runRoundtrip(const CommandArguments& args, const Streams& streams, const BatchSteps& steps) {
    std::ostream& out = streams.out;
    std::ostream& err = streams.err;
    if (args.output) return usageError("roundtrip", "takes no -o", err);
    if (args.paths.empty()) return usageError("roundtrip", "needs FOLDER", err);
    unsigned threads = 1;
    std::string error;
    if (!threadsAsked(args, threads, error)) return usageError("roundtrip", error, err);
    const auto reportPath = args.value("--report");
    const auto workingDirectory = platform::currentDirectory();
    if (!workingDirectory) {
        err << "tpfasm-tool roundtrip: the working directory cannot be read\n";
        return 1;
    }

    // The report is written last, and never over a file of the run: a
    // shader the run reads would be lost, an output would not be the run's.
    if (reportPath) {
        if (const std::string problem = reportProblem(*reportPath, *workingDirectory, args.paths); !problem.empty()) {
            err << "tpfasm-tool roundtrip: " << problem << "; nothing written\n";
            return 1;
        }
    }
    const PassExecutor executor(threads, threadSetup("roundtrip", err));
    FolderOptions options;
    options.describeDifferences = bool(reportPath);
    std::string report;
    bool allIdentical = true;
    RunCaches caches;
    for (const std::string& folder : args.paths) {
        // A folder that is not there, or is no folder, is no game folder
        // with nothing in it: it is named and the run goes on without it.
        const std::string place = platform::pathInFolder(*workingDirectory, folder);
        if (const std::string problem = platform::folderProblem(place); !problem.empty()) {
            err << "tpfasm-tool roundtrip: " << platform::shownPath(place) << ": the game folder cannot be read: "
                << problem << '\n';
            allIdentical = false;
            continue;
        }
        Tally tally(folder, reportPath ? &report : nullptr, err);
        runFolderPasses(*workingDirectory, folder, steps, caches, executor, options, tally);
        FolderFigures& f = tally.figures;
        switch (steps.writeEncodingTable()) {
            case platform::WriteResult::ok: break;
            case platform::WriteResult::cannotOpen:
                err << "tpfasm-tool roundtrip: lut.asm: could not be created\n";
                ++f.notMade;
                break;
            case platform::WriteResult::writeFailed:
                err << "tpfasm-tool roundtrip: lut.asm: could not be written whole\n";
                ++f.notMade;
                break;
        }
        out << folder << ": " << f.shaders << " shaders, " << f.identical << " .cbo identical, ";
        // Differences the text cannot carry are counted apart, when there are any.
        if (f.equivalent != 0) out << f.equivalent << " .cbo equivalent (no-op operand extensions dropped), ";
        if (f.uncarried != 0) out << f.uncarried << " .cbo without a custom-data block the text cannot carry, ";
        out << f.differing << " .cbo differ, " << f.unreadable << " containers unreadable, ";
        // And so is what was not worked on or not made, each named above.
        if (f.skipped != 0) out << f.skipped << " skipped, ";
        if (f.notMade != 0) out << f.notMade << " outputs not made, ";
        out << tableLines(encodingLog()) << " lines in lut.asm\n";
        out.flush();
        if (f.differing || f.unreadable || f.skipped || f.notMade || f.identical != f.shaders) allIdentical = false;
    }
    if (reportPath) {
        const platform::NamedWrite written = platform::writeNamedFile(*reportPath, report.data(), report.size());
        if (!written.ok) {
            err << "tpfasm-tool roundtrip: cannot write the report " << *reportPath << ": " << written.reason << '\n';
            return 1;
        }
    }
    return allIdentical ? 0 : 1;
}

namespace {

int runRoundtripArguments(const CommandArguments& args, const Streams& streams) {
    return runRoundtrip(args, streams, defaultBatchSteps());
}

}  // namespace

Subcommand roundtripSubcommand() {
    return {
        "roundtrip",
        "roundtrip [-j N] [--report FILE] FOLDER...",
        "Runs the batch tool's passes over game folders on many threads, with a summary.",
        "Arguments:\n"
        "  FOLDER  a game folder, as a line of tpfasm's gamelist.txt would name it\n"
        "\n"
        "For each folder, the three passes of tpfasm: every ShaderCache shader to its\n"
        "checked .txt, every .txt assembled into a .cbo, every Mark shader to its .txt;\n"
        "then lut.asm in the working directory. The files written are exactly those\n"
        "tpfasm writes with the same folders in its game list, byte for byte, while\n"
        "the files of a pass are worked on side by side. Then one line per folder:\n"
        "the shaders, the .cbo identical to their .bin, those that differ, the\n"
        "containers that could not be read or whose work failed (memory running\n"
        "out among them), and when there are any the inputs skipped and the outputs\n"
        "not made, each named on stderr (the run goes on); then the lines of\n"
        "lut.asm. A FOLDER that does not exist or is no folder is named and not\n"
        "worked on. --report FILE writes one JSON object per line and shader, every\n"
        "listed shader once: folder, shader, verdict (identical, different,\n"
        "unreadable with the error, skipped with the reason, \"not made\" when its\n"
        ".cbo was not, or validation for a Mark shader), the outputs not made\n"
        "(notMade), the first differing line with the words expected and produced,\n"
        "and the lines the shader put into lut.asm. A .cbo that differs only by\n"
        "what the text cannot carry is counted apart, its verdict \"equivalent\" (a\n"
        "no-op operand extension dropped) or \"uncarried\" (the program holds a\n"
        "custom-data block the text cannot carry), with that reason. Names are\n"
        "given as they are: UTF-8 kept, a byte that is no UTF-8 as \\uDCXX. FILE is\n"
        "never one of the run's own files (a shader it reads under any name, a\n"
        "name of its texts, containers or lut.asm): such a FILE is refused before\n"
        "anything is done. With fewer threads than asked (a process limit), the\n"
        "run says so and goes on with those there are.\n"
        "\n"
        "Exit status: 0 every .cbo is identical to its .bin and every file was\n"
        "made; 1 otherwise; 2 usage error.\n"
        "\n"
        "Example:\n"
        "  tpfasm-tool roundtrip -j 8 --report report.jsonl \"C:/Games/Some Game\"\n",
        {jobsOption(), {"--report", "", "FILE", "one JSON line per shader in FILE"}},
        runRoundtripArguments,
    };
}

}  // namespace tpfasm::tool

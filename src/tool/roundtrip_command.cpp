#include "tool/roundtrip_command.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <map>
#include <string>
#include <vector>

#include "check/check_line.h"
#include "driver/batch_steps.h"
#include "driver/folder_passes.h"
#include "tool/jobs_option.h"
#include "tool/json_text.h"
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
    std::size_t unreadable = 0;
    std::size_t writeFailures = 0;
};

// The instruction texts a file's check put into the log: each entry's key
// without its " orig", " fail" or "!missing " mark, each text once.
std::vector<std::string> loggedLines(const CheckRecords& records) {
    std::vector<std::string> lines;
    for (const auto& [key, tokens] : records.logEntries) {
        std::string line = key;
        if (line.rfind("!missing ", 0) == 0) line.erase(0, 9);
        else if (line.size() >= 5 && (line.ends_with(" orig") || line.ends_with(" fail"))) line.resize(line.size() - 5);
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(std::move(line));
    }
    return lines;
}

std::string errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Counts the folder's outcomes and writes one report line per shader.
class Tally : public PassListener {
public:
    Tally(const std::string& folder, std::string* report, std::ostream& err)
        : folder_(folder), report_(report), err_(err) {}

    void passStarted(PassKind pass, std::size_t files) override {
        if (pass == PassKind::disassembly) figures.shaders = files;
    }

    void fileDone(PassKind pass, std::size_t, std::size_t, FileOutcome& outcome) override {
        if (outcome.written == platform::WriteResult::writeFailed) {
            ++figures.writeFailures;
            err_ << "tpfasm-tool roundtrip: " << outcome.output << ": could not be written whole\n";
        }
        switch (pass) {
            case PassKind::disassembly:
                if (report_) checkedLines_[outcome.input] = loggedLines(outcome.records);
                break;
            case PassKind::assembly: counted(outcome); break;
            case PassKind::validation:
                if (report_) reportLine(outcome, "validation", loggedLines(outcome.records));
                break;
        }
    }

    void passEnded(PassKind) override {}

    FolderFigures figures;

private:
    void counted(const FileOutcome& outcome) {
        const char* verdict = "identical";
        if (outcome.error) {
            ++figures.unreadable;
            verdict = "unreadable";
            err_ << "tpfasm-tool roundtrip: " << outcome.input << ": " << errorText(outcome.error) << '\n';
        } else if (outcome.identical) {
            ++figures.identical;
        } else if (outcome.limit == TextLimit::noOpOperandExtension) {
            ++figures.equivalent;
            verdict = "equivalent";
        } else if (outcome.limit == TextLimit::customDataBlock) {
            ++figures.uncarried;
            verdict = "uncarried";
        } else {
            ++figures.differing;
            verdict = "different";
        }
        if (!report_) return;
        const auto checked = checkedLines_.find(outcome.input);
        reportLine(outcome, verdict, checked == checkedLines_.end() ? std::vector<std::string>{} : checked->second);
    }

    void reportLine(const FileOutcome& outcome, const char* verdict, const std::vector<std::string>& lines) {
        std::string& r = *report_;
        r += "{\"folder\":";
        appendJsonString(r, folder_);
        r += ",\"shader\":";
        appendJsonString(r, outcome.input);
        r += ",\"verdict\":\"";
        r += verdict;
        r += '"';
        if (outcome.error) {
            r += ",\"error\":";
            appendJsonString(r, errorText(outcome.error));
        }
        if (outcome.limit != TextLimit::none) {
            r += ",\"reason\":";
            appendJsonString(r, textLimitReason(outcome.limit));
        }
        if (outcome.difference) {
            const ProgramDifference& d = *outcome.difference;
            r += ",\"firstDifference\":{\"line\":" + std::to_string(d.lineNumber) + ",\"text\":";
            appendJsonString(r, d.text);
            r += ",\"expected\":";
            appendJsonWords(r, d.expected);
            r += ",\"produced\":";
            appendJsonWords(r, d.produced);
            r += '}';
        }
        r += ",\"lutLines\":[";
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (k) r += ',';
            appendJsonString(r, lines[k]);
        }
        r += "]}\n";
    }

    const std::string& folder_;
    std::string* report_;
    std::ostream& err_;
    std::map<std::string, std::vector<std::string>> checkedLines_;
};

// The lines of the encoding table as it was written: one per entry, and
// one more for every line feed inside a key (a constant-buffer block).
std::size_t tableLines(const EncodingLog& log) {
    std::size_t lines = 0;
    for (const auto& [key, tokens] : log) lines += 1 + std::size_t(std::count(key.begin(), key.end(), '\n'));
    return lines;
}

int runRoundtripArguments(const CommandArguments& args, const Streams& streams) {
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

    const PassExecutor executor(threads);
    FolderOptions options;
    options.captureChecks = true;
    options.compareContainers = true;
    options.describeDifferences = bool(reportPath);
    options.listOnce = true;
    const BatchSteps steps = defaultBatchSteps();
    std::string report;
    bool allIdentical = true;
    for (const std::string& folder : args.paths) {
        Tally tally(folder, reportPath ? &report : nullptr, err);
        runFolderPasses(*workingDirectory, folder, steps, executor, options, tally);
        const FolderFigures& f = tally.figures;
        const platform::WriteResult table = steps.writeEncodingTable();
        if (table == platform::WriteResult::writeFailed)
            err << "tpfasm-tool roundtrip: lut.asm: could not be written whole\n";
        out << folder << ": " << f.shaders << " shaders, " << f.identical << " .cbo identical, ";
        // Differences the text cannot carry are counted apart, when there are any.
        if (f.equivalent != 0) out << f.equivalent << " .cbo equivalent (no-op operand extensions dropped), ";
        if (f.uncarried != 0) out << f.uncarried << " .cbo without a custom-data block the text cannot carry, ";
        out << f.differing << " .cbo differ, " << f.unreadable << " containers unreadable, "
            << tableLines(encodingLog()) << " lines in lut.asm\n";
        out.flush();
        if (f.differing || f.unreadable || f.writeFailures || table == platform::WriteResult::writeFailed ||
            f.identical != f.shaders)
            allIdentical = false;
    }
    if (reportPath) {
        const platform::WriteResult written = platform::writeFile(*reportPath, report.data(), report.size());
        if (written != platform::WriteResult::ok) {
            err << "tpfasm-tool roundtrip: " << *reportPath << ": the report could not be written\n";
            return 1;
        }
    }
    return allIdentical ? 0 : 1;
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
        "containers that could not be read (named on stderr; the run goes on), and\n"
        "the lines of lut.asm. --report FILE writes one JSON object per line and\n"
        "shader: folder, shader, verdict (identical, different, unreadable, or\n"
        "validation for a Mark shader), the first differing line with the words\n"
        "expected and produced, and the lines the shader put into lut.asm. A .cbo\n"
        "that differs only by what the text cannot carry is counted apart, its\n"
        "verdict \"equivalent\" (a no-op operand extension dropped) or \"uncarried\"\n"
        "(the program holds a custom-data block the text cannot carry), with that\n"
        "reason.\n"
        "\n"
        "Exit status: 0 every .cbo is identical to its .bin and every file was\n"
        "written; 1 otherwise; 2 usage error.\n"
        "\n"
        "Example:\n"
        "  tpfasm-tool roundtrip -j 8 --report report.jsonl \"C:/Games/Some Game\"\n",
        {jobsOption(), {"--report", "", "FILE", "one JSON line per shader in FILE"}},
        runRoundtripArguments,
    };
}

}  // namespace tpfasm::tool

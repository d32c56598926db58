#include "driver/folder_passes.h"

#include <vector>

#include "driver/list_files.h"
#include "driver/read_whole_file.h"
#include "platform/relative_path.h"

namespace tpfasm {

namespace {

// Split so that no "??-" sequence reads as a trigraph.
const char* const cacheBinaries = "????????????????" "-??.bin";
const char* const cacheTexts = "????????????????" "-??.txt";

struct Pass {
    const BatchSteps& steps;
    const PassExecutor& executor;
    const FolderOptions& options;
    PassListener& listener;
};

// `path` with its last three characters (the extension) replaced.
std::string withExtension(const std::string& path, const char* extension) {
    return path.substr(0, path.size() >= 3 ? path.size() - 3 : 0) + extension;
}

// An output that cannot be opened is skipped; one opened but not written
// whole is removed, so it never looks like a result.
void writeOutput(FileOutcome& outcome, const ByteBuffer& bytes) {
    outcome.written = platform::writeFile(outcome.output, bytes.data(), bytes.size());
    if (outcome.written == platform::WriteResult::writeFailed)
        outcome.partialRemoved = platform::removeWrittenFile(outcome.output);
}

void disassembleFile(const Pass& pass, FileOutcome& outcome) {
    ByteBuffer text;
    {
        const ByteBuffer container = readWholeFile(outcome.input);
        if (pass.options.captureChecks) {
            CheckCapture capture(outcome.records);
            pass.steps.disassembleAndCheck(container, text);
        } else {
            pass.steps.disassembleAndCheck(container, text);
        }
    }
    writeOutput(outcome, text);
}

void assembleFile(const Pass& pass, const std::string& textPath, FileOutcome& outcome) {
    const ByteBuffer text = readWholeFile(textPath);
    ByteBuffer container = readWholeFile(outcome.input);
    ByteBuffer original;
    if (pass.options.compareContainers) original = container;
    const ByteBuffer rebuilt = pass.steps.rebuildShaderChunk(text, std::move(container));
    writeOutput(outcome, rebuilt);
    if (!pass.options.compareContainers) return;
    outcome.identical = rebuilt == original;
    if (outcome.identical || !pass.options.describeDifferences) return;
    try {
        outcome.difference = findFirstDifference(text, original);
    } catch (const std::exception&) {
        // A container the rebuild took but the comparison cannot walk has
        // no line to name.
    }
}

// Lists, works and commits the files of one pass; `outcomeFor` fills in
// the names of file i and `work` does its step.
template <typename Name, typename Work>
void runPass(const Pass& pass, PassKind kind, const std::vector<std::string>& files, const Name& name,
             const Work& work) {
    pass.listener.passStarted(kind, files.size());
    std::vector<FileOutcome> outcomes(files.size());
    pass.executor.run(
        files.size(),
        [&](std::size_t i) {
            FileOutcome& outcome = outcomes[i];
            name(files[i], outcome);
            try {
                work(files[i], outcome);
            } catch (...) {
                outcome.error = std::current_exception();
            }
        },
        [&](std::size_t i) {
            FileOutcome& outcome = outcomes[i];
            if (pass.options.captureChecks) commitCheckRecords(outcome.records);
            pass.listener.fileDone(kind, i, files.size(), outcome);
            outcome = FileOutcome{};
        });
    pass.listener.passEnded(kind);
}

void disassemblyPass(const Pass& pass, PassKind kind, const std::vector<std::string>& files) {
    runPass(
        pass, kind, files,
        [](const std::string& file, FileOutcome& outcome) {
            outcome.input = file;
            outcome.output = withExtension(file, "txt");
        },
        [&](const std::string&, FileOutcome& outcome) { disassembleFile(pass, outcome); });
}

void assemblyPass(const Pass& pass, const std::vector<std::string>& files) {
    runPass(
        pass, PassKind::assembly, files,
        [](const std::string& file, FileOutcome& outcome) {
            outcome.input = withExtension(file, "bin");
            outcome.output = withExtension(outcome.input, "cbo");
        },
        [&](const std::string& file, FileOutcome& outcome) { assembleFile(pass, file, outcome); });
}

}  // namespace

void runFolderPasses(const std::string& workingDirectory, const std::string& folder, const BatchSteps& steps,
                     const PassExecutor& executor, const FolderOptions& options, PassListener& listener) {
    const Pass pass{steps, executor, options, listener};
    const auto listed = [&](const std::string& sub, const char* pattern) {
        return listFiles(platform::pathInFolder(workingDirectory, folder + sub), pattern);
    };
    // Each listing is made when its pass starts, after the one before has
    // written its files.
    disassemblyPass(pass, PassKind::disassembly, listed("\\ShaderCache\\", cacheBinaries));
    assemblyPass(pass, listed("\\ShaderCache\\", cacheTexts));
    disassemblyPass(pass, PassKind::validation, listed("\\Mark\\", "*.bin"));
}

}  // namespace tpfasm

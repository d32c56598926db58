#include "driver/batch_run.h"

#include <exception>
#include <new>
#include <vector>

#include "driver/folder_passes.h"
#include "driver/game_list.h"
#include "driver/progress_dots.h"
#include "platform/files.h"
#include "platform/relative_path.h"
#include "platform/shader_disassembler.h"
#include "platform/temporary_files.h"

namespace tpfasm {

namespace {

// A console line ends with a newline and a flush; a label goes out with
// its first dot or the line's end, each dot as it is made (a terminal
// would otherwise show the whole row only when the pass ends).
void endLine(std::ostream& console) {
    console << '\n' << std::flush;
}

const char* passLabel(PassKind pass) {
    switch (pass) {
        case PassKind::disassembly: return "bin->asm: ";
        case PassKind::assembly: return "asm->cbo: ";
        case PassKind::validation: return "bin->asm validate: ";
    }
    return "";
}

// The console of the batch tool: a label and dots per pass, the files that
// could not be made on the error stream, and the error that ends the run.
class Run : public PassListener {
public:
    Run(std::ostream& console, std::ostream& errors) : console_(console), errors_(errors) {}

    void passStarted(PassKind pass, std::size_t files) override {
        if (files != 0) console_ << passLabel(pass);
        dots_ = 0;
    }

    void fileDone(PassKind, std::size_t index, std::size_t files, FileOutcome& outcome) override {
        currentFile = outcome.input;
        if (outcome.error) std::rethrow_exception(outcome.error);
        if (!outcome.problem.empty()) reportFile(outcome.problemFile, outcome.problem);
        if (outcome.written == platform::WriteResult::cannotOpen) reportFile(outcome.output, "could not be created");
        if (outcome.written == platform::WriteResult::writeFailed) reportFailedWrite(outcome.output);
        if (dotDue(index, files, dots_)) console_ << '.' << std::flush;
    }

    void passEnded(PassKind) override {
        endLine(console_);
        // Once a pass has disassembled, the disassembler in use is known.
        if (!noteGiven_) {
            const std::string note = platform::disassemblerNote();
            if (!note.empty()) {
                errors_ << "tpfasm: " << note << '\n' << std::flush;
                noteGiven_ = true;
            }
        }
    }

    void passSkipped(PassKind, const std::string& folder, const std::string& why) override { reportFile(folder, why); }

    // A file the run could not make is named, the run goes on, and its
    // status shows it at the end.
    void reportFile(const std::string& path, const std::string& what) {
        console_.flush();
        errors_ << "tpfasm: " << path << ": " << what << '\n' << std::flush;
        outputFailed = true;
    }

    // An output not written whole never takes its name: the file there
    // before, if any, stays.
    void reportFailedWrite(const std::string& path) { reportFile(path, "could not be written whole"); }

    std::string currentFile;  // named when a step's error ends the run
    bool outputFailed = false;

private:
    std::ostream& console_;
    std::ostream& errors_;
    std::size_t dots_ = 0;
    bool noteGiven_ = false;
};

void runFolder(const std::string& workingDirectory, const GameFolder& game, const BatchSteps& steps,
               RunCaches& caches, std::ostream& console, Run& run) {
    // A listed folder that is not there (a typing error, a game moved or
    // uninstalled) is named, not run as a folder with nothing in it.
    if (game.line != 0) {
        const std::string place = platform::pathInFolder(workingDirectory, game.path);
        const std::string problem = platform::folderProblem(place);
        if (!problem.empty()) {
            run.reportFile(platform::shownPath(place), "skipped: the game folder on line " + std::to_string(game.line) +
                                                           " of gamelist.txt cannot be read: " + problem);
            return;
        }
    }
    const std::string& folder = game.path;
    console << folder << ':';
    endLine(console);
    runFolderPasses(workingDirectory, folder, steps, caches, PassExecutor(1), FolderOptions{}, run);
    run.currentFile.clear();
    switch (steps.writeEncodingTable()) {
        case platform::WriteResult::ok: break;
        case platform::WriteResult::cannotOpen: run.reportFile("lut.asm", "could not be created"); break;
        case platform::WriteResult::writeFailed: run.reportFailedWrite("lut.asm"); break;
    }
}

// The run through `given`, or through caches of its own when none.
int runBatchThrough(const std::optional<std::string>& workingDirectory, const BatchSteps& steps, RunCaches* given,
                    std::ostream& console, std::ostream& errors) {
    // A write beyond the file-size limit fails as a write, which is told;
    // an interrupt leaves no temporary file.
    platform::guardWritesAgainstSignals();
    if (!workingDirectory) return exitNoWorkingDirectory;
    Run run(console, errors);
    try {
        std::optional<RunCaches> own;
        RunCaches& caches = given ? *given : own.emplace();
        for (const GameFolder& game : gameFolders(*workingDirectory))
            runFolder(*workingDirectory, game, steps, caches, console, run);
    } catch (const std::bad_alloc&) {
        // Memory ran out on the way through a file: the run cannot go on
        // safely, but it ends as one that tells where, not as an abort.
        endLine(console);
        errors << "tpfasm: ";
        if (!run.currentFile.empty()) errors << run.currentFile << ": ";
        errors << "out of memory\n" << std::flush;
        return exitRunEnded;
    } catch (const std::exception& error) {
        // The error of a bad container ("assembler: Bad shader binary"), or
        // any other a step raises, ends the run at that file: files written
        // so far stay, the encoding table is not rewritten for this folder.
        // The pass's line is ended so the message stands on its own.
        endLine(console);
        errors << "tpfasm: ";
        if (!run.currentFile.empty()) errors << run.currentFile << ": ";
        errors << error.what() << '\n' << std::flush;
        return exitRunEnded;
    }
    return run.outputFailed ? exitOutputFailed : exitCompleted;
}

}  // namespace

int runBatch(const std::optional<std::string>& workingDirectory, const BatchSteps& steps, std::ostream& console,
             std::ostream& errors) {
    return runBatchThrough(workingDirectory, steps, nullptr, console, errors);
}

int runBatch(const std::optional<std::string>& workingDirectory, const BatchSteps& steps, RunCaches& caches,
             std::ostream& console, std::ostream& errors) {
    return runBatchThrough(workingDirectory, steps, &caches, console, errors);
}

}  // namespace tpfasm

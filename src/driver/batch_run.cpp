#include "driver/batch_run.h"

#include <exception>
#include <vector>

#include "driver/folder_passes.h"
#include "driver/game_list.h"
#include "driver/progress_dots.h"
#include "platform/files.h"

namespace tpfasm {

namespace {

// A console line ends with a newline and a flush; labels and dots go out
// with the next line's end.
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
// could not be written whole on the error stream, and the error that ends
// the run.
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
        if (outcome.written == platform::WriteResult::writeFailed)
            reportFailedWrite(outcome.output, outcome.partialRemoved);
        if (dotDue(index, files, dots_)) console_ << '.';
    }

    void passEnded(PassKind) override { endLine(console_); }

    // An output that cannot be opened is skipped without a word. One that
    // was opened but not written whole is never left looking like a result:
    // what was written is removed, the user is told, and the run's status
    // shows it.
    void reportFailedWrite(const std::string& path, bool removed) {
        console_.flush();
        errors_ << "tpfasm: " << path << ": could not be written whole"
                << (removed ? "; the partial file was removed" : "") << '\n'
                << std::flush;
        outputFailed = true;
    }

    std::string currentFile;  // named when a step's error ends the run
    bool outputFailed = false;

private:
    std::ostream& console_;
    std::ostream& errors_;
    std::size_t dots_ = 0;
};

void runFolder(const std::string& workingDirectory, const std::string& folder, const BatchSteps& steps,
               std::ostream& console, Run& run) {
    console << folder << ':';
    endLine(console);
    runFolderPasses(workingDirectory, folder, steps, PassExecutor(1), FolderOptions{}, run);
    run.currentFile.clear();
    // The table step removes a table it could not write whole itself.
    if (steps.writeEncodingTable() == platform::WriteResult::writeFailed) run.reportFailedWrite("lut.asm", true);
}

}  // namespace

int runBatch(const std::optional<std::string>& workingDirectory, const BatchSteps& steps,
             std::ostream& console, std::ostream& errors) {
    if (!workingDirectory) return exitNoWorkingDirectory;
    Run run(console, errors);
    try {
        for (const std::string& folder : gameFolders(*workingDirectory))
            runFolder(*workingDirectory, folder, steps, console, run);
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

}  // namespace tpfasm

#include "driver/batch_run.h"

#include <exception>
#include <vector>

#include "driver/game_list.h"
#include "driver/list_files.h"
#include "driver/progress_dots.h"
#include "driver/read_whole_file.h"
#include "platform/files.h"
#include "platform/relative_path.h"

namespace tpfasm {

namespace {

// Split so that no "??-" sequence reads as a trigraph.
const char* const cacheBinaries = "????????????????" "-??.bin";
const char* const cacheTexts = "????????????????" "-??.txt";

struct Run {
    const std::string& workingDirectory;
    const BatchSteps& steps;
    std::ostream& console;
    std::ostream& errors;
    std::string currentFile;  // named when a step's error ends the run
    bool outputFailed = false;
};

// A console line ends with a newline and a flush; labels and dots go out
// with the next line's end.
void endLine(std::ostream& console) {
    console << '\n' << std::flush;
}

// `path` with its last three characters (the extension) replaced.
std::string withExtension(const std::string& path, const char* extension) {
    return path.substr(0, path.size() >= 3 ? path.size() - 3 : 0) + extension;
}

// An output that cannot be opened is skipped without a word. One that was
// opened but not written whole is never left looking like a result: what
// was written is removed, the user is told, and the run's status shows it.
void reportFailedWrite(Run& run, const std::string& path, bool removed) {
    run.console.flush();
    run.errors << "tpfasm: " << path << ": could not be written whole"
               << (removed ? "; the partial file was removed" : "") << '\n'
               << std::flush;
    run.outputFailed = true;
}

void writeOutput(Run& run, const std::string& path, const ByteBuffer& bytes) {
    const platform::WriteResult result = platform::writeFile(path, bytes.data(), bytes.size());
    if (result != platform::WriteResult::writeFailed) return;
    reportFailedWrite(run, path, platform::removeWrittenFile(path));
}

// A pass's files, listed in `folder` (F + "\Sub\") from the working directory.
std::vector<std::string> passFiles(const Run& run, const std::string& folder, const char* pattern) {
    return listFiles(platform::pathInFolder(run.workingDirectory, folder), pattern);
}

// Passes 1 and 3: every compiled shader to its checked text beside it.
void disassemblyPass(Run& run, const std::string& folder, const char* pattern, const char* label) {
    const std::vector<std::string> files = passFiles(run, folder, pattern);
    if (!files.empty()) run.console << label;
    std::size_t dots = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        run.currentFile = files[i];
        ByteBuffer text;
        {
            const ByteBuffer container = readWholeFile(files[i]);
            run.steps.disassembleAndCheck(container, text);
        }
        writeOutput(run, withExtension(files[i], "txt"), text);
        if (dotDue(i, files.size(), dots)) run.console << '.';
    }
    endLine(run.console);
}

// Pass 2: every text of the cache assembled into its compiled shader, as .cbo.
void assemblyPass(Run& run, const std::string& folder) {
    const std::vector<std::string> files = passFiles(run, folder, cacheTexts);
    if (!files.empty()) run.console << "asm->cbo: ";
    std::size_t dots = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string containerPath = withExtension(files[i], "bin");
        run.currentFile = containerPath;
        ByteBuffer rebuilt = run.steps.rebuildShaderChunk(readWholeFile(files[i]),
                                                          readWholeFile(containerPath));
        writeOutput(run, withExtension(containerPath, "cbo"), rebuilt);
        if (dotDue(i, files.size(), dots)) run.console << '.';
    }
    endLine(run.console);
}

void runFolder(Run& run, const std::string& folder) {
    run.console << folder << ':';
    endLine(run.console);
    disassemblyPass(run, folder + "\\ShaderCache\\", cacheBinaries, "bin->asm: ");
    assemblyPass(run, folder + "\\ShaderCache\\");
    disassemblyPass(run, folder + "\\Mark\\", "*.bin", "bin->asm validate: ");
    run.currentFile.clear();
    // The table step removes a table it could not write whole itself.
    if (run.steps.writeEncodingTable() == platform::WriteResult::writeFailed)
        reportFailedWrite(run, "lut.asm", true);
}

}  // namespace

int runBatch(const std::optional<std::string>& workingDirectory, const BatchSteps& steps,
             std::ostream& console, std::ostream& errors) {
    if (!workingDirectory) return exitNoWorkingDirectory;
    Run run{*workingDirectory, steps, console, errors, {}, false};
    try {
        for (const std::string& folder : gameFolders(*workingDirectory)) runFolder(run, folder);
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

// One game folder's three passes (bin->asm over ShaderCache, asm->cbo over
// the texts just written, bin->asm over Mark), with an executor: the batch
// tool runs them on one thread, the parallel round trip on many, and both
// see every file's outcome in the order of the listing.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "check/check_records.h"
#include "rebuild/program_diff.h"
#include "driver/batch_steps.h"
#include "driver/pass_executor.h"
#include "driver/run_caches.h"
#include "platform/files.h"

namespace tpfasm {

enum class PassKind { disassembly, assembly, validation };

// Paths in an outcome are as messages show them: the folder with the
// system's separators (platform::shownPath), then the entry's name.
// The kinds of FileOutcome::problem.
enum class FileProblem {
    none,
    skipped,     // the input was not worked on: neither read nor written for
    unreadable,  // the compiled shader cannot be opened
    notWritten,  // the output was made but not written: it would not read back
};

struct FileOutcome {
    std::string input;   // the compiled shader (for a text of asm->cbo, the one named after it)
    std::string output;  // the file written: .txt or .cbo
    // Not ok: the output was not made, and what was there stays.
    platform::WriteResult written = platform::WriteResult::ok;
    // What the step raised; then nothing was written for the file.
    std::exception_ptr error;
    // A file not made for a reason of its own, and which file: a listed
    // name leading out of its folder, an input larger than any real one
    // (neither is read), a compiled shader that cannot be opened (its text
    // is still written), a rebuilt container that our reader would refuse
    // (not written). Empty when there was none.
    std::string problem;
    std::string problemFile;
    FileProblem problemKind = FileProblem::none;
    // What the check recorded for this file, already added to the run (in
    // the order of the files) when the listener sees it.
    CheckRecords records;
    // asm->cbo: the new container is the compiled shader byte for byte;
    // when not, with FolderOptions::describeDifferences, the first line
    // whose words differ (none when the program agrees and the difference
    // lies elsewhere).
    bool identical = false;
    std::optional<ProgramDifference> difference;
    // Not identical: the difference the text cannot carry, when that is the
    // whole of it (a no-op operand extension, a custom-data block).
    TextLimit limit = TextLimit::none;
};

class PassListener {
public:
    virtual ~PassListener() = default;
    virtual void passStarted(PassKind pass, std::size_t files) = 0;
    // Once per file, in listing order, after the file's work; an exception
    // thrown here ends the passes.
    virtual void fileDone(PassKind pass, std::size_t index, std::size_t files, FileOutcome& outcome) = 0;
    virtual void passEnded(PassKind pass) = 0;
    // Before a pass whose folder is not worked on at all (`why` says why);
    // the pass then starts and ends with no file.
    virtual void passSkipped(PassKind, const std::string& /*folder*/, const std::string& /*why*/) {}
};

// What the outcomes tell beyond the passes' own work; the passes are the
// same for every caller, whatever the executor's threads.
struct FolderOptions {
    bool describeDifferences = false;
};

// The folders the passes over `folder` read and write in (paths as the
// passes form them, ending in a separator), each with the wildcard patterns
// of every name a pass reads or writes there. The encoding table in the
// working directory is the caller's.
struct WorkedFolder {
    std::string path;
    std::vector<std::string> patterns;
};
std::vector<WorkedFolder> foldersWorkedOn(const std::string& workingDirectory, const std::string& folder);

// The passes over `folder` (a game-list line; relative to
// `workingDirectory`), every file's work through the run's `caches`. The
// encoding table is left to the caller. Each file's check records are held
// in its outcome and added to the run in the order of the files. The
// assembly pass takes the shader folder's names from the listing of the
// disassembly pass and what that pass wrote and removed, not from a second
// listing: the same names when nothing else changes the folder during the
// run. On more than one thread, the disassembly passes disassemble while
// the folder is still being read (EarlyTexts).
void runFolderPasses(const std::string& workingDirectory, const std::string& folder, const BatchSteps& steps,
                     RunCaches& caches, const PassExecutor& executor, const FolderOptions& options,
                     PassListener& listener);

}  // namespace tpfasm

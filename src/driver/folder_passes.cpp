#include "driver/folder_passes.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "driver/early_texts.h"
#include "platform/pass_folder.h"
#include "platform/relative_path.h"

namespace tpfasm {

namespace {

// Split so that no "??-" sequence reads as a trigraph.
const char* const cacheBinaries = "????????????????" "-??.bin";
const char* const cacheTexts = "????????????????" "-??.txt";
const char* const cacheContainers = "????????????????" "-??.cbo";

std::string cacheFolder(const std::string& workingDirectory, const std::string& folder) {
    return platform::pathInFolder(workingDirectory, folder + "\\ShaderCache\\");
}

std::string markFolder(const std::string& workingDirectory, const std::string& folder) {
    return platform::pathInFolder(workingDirectory, folder + "\\Mark\\");
}

struct Pass {
    std::string game;  // the game folder, from the working directory
    const BatchSteps& steps;
    RunCaches& caches;
    const PassExecutor& executor;
    const FolderOptions& options;
    PassListener& listener;
    // The outcomes of the pass under way, one for each of its files. One
    // vector serves every pass: a pass that ends leaves each of its
    // outcomes empty (the commit resets it), so the next pass takes them
    // as they stand and neither frees nor clears the memory of the last.
    std::vector<FileOutcome>& outcomes;
};

// `path` with its last three characters (the extension) replaced.
std::string withExtension(const std::string& path, const char* extension) {
    return path.substr(0, path.size() >= 3 ? path.size() - 3 : 0) + extension;
}

// The files of one pass: the folder's entries by name, their full paths
// for the outcomes (the folder as the run formed it and as messages show
// it, with the system's separators, then the name).
struct PassFiles {
    explicit PassFiles(const std::string& path) : folder(path), shown(platform::shownPath(path)), entries(path) {}
    PassFiles(const std::string& path, platform::PassFolder::ListLater later)
        : folder(path), shown(platform::shownPath(path)), entries(path, later) {}
    std::string folder;
    std::string shown;
    platform::PassFolder entries;

    ByteBuffer read(const std::string& name) const { return entries.read(name).value_or(ByteBuffer{}); }

    // An input as read (no bytes and the system's reason when it cannot be
    // opened), or nullopt with the problem noted when it is larger than any
    // real file of its kind.
    std::optional<platform::ReadResult> readInput(const std::string& name, std::uint64_t limit, const char* kind,
                                                  FileOutcome& outcome) const {
        platform::ReadResult read = entries.readUpTo(name, limit);
        if (read.status != platform::ReadStatus::tooLarge) return read;
        outcome.problemFile = shown + name;
        outcome.problem = "skipped: larger than " + std::to_string(limit >> 20) + " MB, the most " + kind + " may have";
        outcome.problemKind = FileProblem::skipped;
        return std::nullopt;
    }

    // An output is put in place whole or not at all: one that cannot be
    // made is skipped, and never looks like a result.
    void write(const std::string& name, FileOutcome& outcome, const ByteBuffer& bytes) {
        outcome.written = entries.write(name, bytes.data(), bytes.size());
    }
};

void disassembleFile(const Pass& pass, PassFiles& files, const std::string& name, FileOutcome& outcome) {
    ByteBuffer text;
    {
        const auto container = files.readInput(name, platform::containerSizeLimit, "a compiled shader", outcome);
        if (!container) return;
        // A listed shader that cannot be opened (taken away meanwhile, not
        // readable, a folder) is named with the reason; it is disassembled
        // as no bytes, and that text is written as for any other.
        if (container->status == platform::ReadStatus::cannotOpen) {
            outcome.problemFile = files.shown + name;
            outcome.problem = "cannot be read: " + container->reason;
            outcome.problemKind = FileProblem::unreadable;
        }
        const RunCaches::Loan context = pass.caches.lend(&outcome.records);
        pass.steps.disassembleAndCheck(container->bytes, text, *context);
        pass.caches.containers.note(container->bytes, context->facts);
    }
    files.write(withExtension(name, "txt"), outcome, text);
}

// The end of disassembleFile for a text made while the folder was read;
// what the text held is let go here, on the worker thread.
void writeEarlyText(PassFiles& files, EarlyTexts::Text& early, FileOutcome& outcome) {
    outcome.records = std::move(early.records);
    files.write(withExtension(early.name, "txt"), outcome, early.text);
    early.text = ByteBuffer{};
    early.name = std::string{};
}

// The rebuild of `text` into a copy of its compiled shader. One that could
// not be opened is handed on as no bytes, which the rebuild refuses: the
// error that ends the run then says why it could not be read and what to do.
// What the run knows of the container goes to the rebuild in `context`.
RebuildResult rebuildFrom(const Pass& pass, const std::string& textName, const ByteBuffer& text,
                          platform::ReadResult container, FileContext& context) {
    context.facts = pass.caches.containers.factsOf(container.bytes);
    if (container.status != platform::ReadStatus::cannotOpen)
        return pass.steps.rebuildShaderChunk(text, std::move(container.bytes), context);
    try {
        return pass.steps.rebuildShaderChunk(text, ByteBuffer{}, context);
    } catch (const std::exception& error) {
        throw std::invalid_argument("cannot be read: " + container.reason + "; " + textName +
                                    " is assembled into a copy of it: put the compiled shader back or remove the text (" +
                                    error.what() + ")");
    }
}

void assembleFile(const Pass& pass, PassFiles& files, const std::string& name, FileOutcome& outcome) {
    const auto read = files.readInput(name, platform::textSizeLimit, "an assembly text", outcome);
    if (!read) return;
    const ByteBuffer& text = read->bytes;
    const std::string containerName = withExtension(name, "bin");
    auto container = files.readInput(containerName, platform::containerSizeLimit, "a compiled shader", outcome);
    if (!container) return;
    const ByteBuffer original = container->bytes;
    const RunCaches::Loan context = pass.caches.lend(nullptr);
    const RebuildResult result = rebuildFrom(pass, name, text, std::move(*container), *context);
    const ByteBuffer& rebuilt = result.container;
    // Never a container that our own reader would refuse; what is known of
    // it already is not worked out again.
    const ReadBackKnown known{.checksumStored = result.checksumStored,
                              .programDecoded = result.unchanged && context->facts.programDecoded};
    const std::string problem = pass.steps.readBackProblem ? pass.steps.readBackProblem(rebuilt, known) : "";
    if (problem.empty()) {
        files.write(withExtension(containerName, "cbo"), outcome, rebuilt);
    } else {
        outcome.problemFile = outcome.output;
        outcome.problem = "not written: the rebuilt container would not read back (" + problem + ")";
        outcome.problemKind = FileProblem::notWritten;
    }
    outcome.identical = rebuilt == original;
    if (outcome.identical) return;
    try {
        outcome.limit = textLimitOf(original, rebuilt);
        if (pass.options.describeDifferences) outcome.difference = findFirstDifference(text, original);
    } catch (const std::exception&) {
        // A container the rebuild took but the comparison cannot walk has
        // no line to name.
    }
}

// Lists, works and commits the files of one pass: `name` fills in the
// paths of a listed file's outcome and `work` does its step.
// `kept` holds the folder of the pass before. On one thread (the batch
// tool's run) every pass lists its folder afresh, after the pass before has
// finished, so that it holds what others put there meanwhile; on several
// threads a pass over the same folder takes the names listed before and
// those the run created since (a second listing costs the round trip about
// a tenth of its time). A pass that `disassembles` on several threads has
// its threads disassemble while the folder is read (EarlyTexts).
template <typename Name, typename Work>
void runPass(const Pass& pass, PassKind kind, const std::string& folder, const char* pattern, bool disassembles,
             std::optional<PassFiles>& kept, const Name& name, const Work& work) {
    // A subfolder that is a link out of the game folder (one an archive may
    // bring) would have the pass write beside files that are not the
    // game's: it is not looked into.
    if (!platform::folderStaysInside(pass.game, folder)) {
        pass.listener.passSkipped(kind, platform::shownPath(folder), "skipped: a link that leads out of the game folder");
        pass.listener.passStarted(kind, 0);
        pass.listener.passEnded(kind);
        return;
    }
    const bool again = kept && kept->folder == folder && pass.executor.threads() > 1;
    std::vector<std::string> files;
    std::optional<EarlyTexts> earlyTexts;
    std::vector<EarlyTexts::Text*> early;
    std::vector<FileOutcome>& outcomes = pass.outcomes;
    if (again) {
        files = kept->entries.matchingNow(pattern);
    } else if (disassembles && pass.executor.threads() > 1) {
        kept.emplace(folder, platform::PassFolder::ListLater{});
        earlyTexts.emplace(pass.steps, pass.caches, kept->entries, pattern);
        pass.executor.alongside(
            [&] {
                kept->entries.list([&](std::string_view entry) { earlyTexts->offer(entry); });
                files = kept->entries.matching(pattern);
                // Made while the threads still work: the outcomes of a
                // first pass are fresh memory, some megabytes to touch.
                if (outcomes.size() < files.size()) outcomes.resize(files.size());
            },
            [&] { earlyTexts->work(); }, [&] { earlyTexts->close(); });
        early = earlyTexts->byIndex(files);
    } else {
        kept.emplace(folder);
        files = kept->entries.matching(pattern);
    }
    PassFiles& passFiles = *kept;
    pass.listener.passStarted(kind, files.size());
    if (outcomes.size() < files.size()) outcomes.resize(files.size());
    pass.executor.run(
        files.size(),
        [&](std::size_t i) {
            FileOutcome& outcome = outcomes[i];
            name(passFiles.shown + files[i], outcome);
            // A name that would lead out of the folder once joined to it
            // (on Linux, one holding a backslash) is never opened.
            if (!platform::isPlainEntryName(files[i])) {
                outcome.problemFile = passFiles.shown + files[i];
                outcome.problem = "skipped: a backslash in its name would lead out of the folder";
                outcome.problemKind = FileProblem::skipped;
                return;
            }
            try {
                if (!early.empty() && early[i]) writeEarlyText(passFiles, *early[i], outcome);
                else work(passFiles, files[i], outcome);
            } catch (...) {
                outcome.error = std::current_exception();
            }
        },
        [&](std::size_t i) {
            FileOutcome& outcome = outcomes[i];
            commitCheckRecords(outcome.records);
            pass.listener.fileDone(kind, i, files.size(), outcome);
            outcome = FileOutcome{};
        });
    pass.listener.passEnded(kind);
    // No file is worked on now.
    pass.caches.clearFull();
}

void disassemblyPass(const Pass& pass, PassKind kind, const std::string& folder, const char* pattern,
                     std::optional<PassFiles>& kept) {
    runPass(
        pass, kind, folder, pattern, true, kept,
        [](const std::string& file, FileOutcome& outcome) {
            outcome.input = file;
            outcome.output = withExtension(file, "txt");
        },
        [&](PassFiles& files, const std::string& file, FileOutcome& outcome) {
            disassembleFile(pass, files, file, outcome);
        });
}

void assemblyPass(const Pass& pass, const std::string& folder, std::optional<PassFiles>& kept) {
    runPass(
        pass, PassKind::assembly, folder, cacheTexts, false, kept,
        [](const std::string& file, FileOutcome& outcome) {
            outcome.input = withExtension(file, "bin");
            outcome.output = withExtension(outcome.input, "cbo");
        },
        [&](PassFiles& files, const std::string& file, FileOutcome& outcome) {
            assembleFile(pass, files, file, outcome);
        });
}

}  // namespace

void runFolderPasses(const std::string& workingDirectory, const std::string& folder, const BatchSteps& steps,
                     RunCaches& caches, const PassExecutor& executor, const FolderOptions& options,
                     PassListener& listener) {
    caches.startFolder();
    std::vector<FileOutcome> outcomes;
    const Pass pass{platform::pathInFolder(workingDirectory, folder), steps, caches, executor, options, listener,
                    outcomes};
    const std::string cache = cacheFolder(workingDirectory, folder);
    const std::string mark = markFolder(workingDirectory, folder);
    // Each pass reads its folder when it starts, after the one before has
    // written its files.
    std::optional<PassFiles> kept;
    disassemblyPass(pass, PassKind::disassembly, cache, cacheBinaries, kept);
    assemblyPass(pass, cache, kept);
    kept.reset();
    disassemblyPass(pass, PassKind::validation, mark, "*.bin", kept);
}

std::vector<WorkedFolder> foldersWorkedOn(const std::string& workingDirectory, const std::string& folder) {
    return {{cacheFolder(workingDirectory, folder), {cacheBinaries, cacheTexts, cacheContainers}},
            {markFolder(workingDirectory, folder), {"*.bin", "*.txt"}}};
}

}  // namespace tpfasm

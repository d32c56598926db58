// The caches of one run, which the work on every file of it shares: a run
// of the batch tool or of the round trip owns one and lends each file's
// work a context on it. Nothing of it outlives the run, and no other run
// sees it.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "assembler/encoding_cache.h"
#include "check/check_records.h"
#include "check/file_context.h"
#include "check/format_float.h"
#include "disassembler/instruction_memo.h"
#include "driver/known_containers.h"

namespace tpfasm {

class RunCaches {
public:
    EncodingCache encodings;
    FloatLiteralMemo literals;
    disasm::InstructionMemo instructions;
    KnownContainers containers;

    // A context for one file's work, its records going to `records` (none:
    // straight into the process-wide log and debug file). It goes back to
    // the run when the loan ends, so that the room it reuses serves the
    // next file.
    class Loan {
    public:
        Loan(RunCaches& run, std::unique_ptr<FileContext> context) : run_(run), context_(std::move(context)) {}
        ~Loan() { run_.giveBack(std::move(context_)); }
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        FileContext& operator*() const { return *context_; }
        FileContext* operator->() const { return context_.get(); }

    private:
        RunCaches& run_;
        std::unique_ptr<FileContext> context_;
    };
    Loan lend(CheckRecords* records);

    // Empties the caches that keep no more, so that the rest of the run
    // keeps what it meets next; only while no file is worked on. The known
    // containers serve the passes of one folder: they are emptied only
    // when a folder starts.
    void clearFull();
    void startFolder();

private:
    void giveBack(std::unique_ptr<FileContext> context) noexcept;

    std::mutex lock_;
    std::vector<std::unique_ptr<FileContext>> idle_;
};

}  // namespace tpfasm

/*
 * Lends file contexts out of a list of idle ones and takes them back when a loan ends, so there
 * are never more contexts than loans held at once. The lock guards only that list.
 */
#include "driver/run_caches.h"

#include <new>

namespace tpfasm {

RunCaches::Loan RunCaches::lend(CheckRecords* records) {
    std::unique_ptr<FileContext> context;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!idle_.empty()) {
            context = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (!context) {
        // Built outside the lock; the cache pointers are set just once, being the same for every
        // loan.
        context = std::make_unique<FileContext>();
        context->encodings = &encodings;
        context->literals = &literals;
        context->instructions = &instructions;
    }
    context->records = records;
    return Loan(*this, std::move(context));
}

void RunCaches::giveBack(std::unique_ptr<FileContext> context) noexcept {
    // The records belong to the ended loan's file, so an idle context must not keep pointing at
    // them.
    context->records = nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    // Without memory for its place the context is let go.
    try {
        idle_.push_back(std::move(context));
    } catch (const std::bad_alloc&) {
    }
}

void RunCaches::clearFull() {
    if (encodings.full()) encodings.clear();
    if (literals.full()) literals.clear();
    if (instructions.full()) instructions.clear();
}

void RunCaches::startFolder() {
    clearFull();
    if (containers.full()) containers.clear();
}

}  // namespace tpfasm

// Why a piece of a line gave nothing, or not what it says. The encoders
// note a reason at the lenient turns of their rules while a NoteScope is
// open on the thread; without one, noting is the test of one pointer and
// the encoding is the same either way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tpfasm {

struct EncodeNote {
    std::size_t offset = 0;  // in the text that the scope's buffer holds; its size for "at the end"
    std::size_t length = 0;  // of the piece at fault, at least 1 when shown
    std::string message;
};

// The reasons noted while the scope is open on this thread, about pieces
// that are views into `buffer`. Scopes do not nest.
class NoteScope {
public:
    explicit NoteScope(std::string_view buffer);
    ~NoteScope();
    NoteScope(const NoteScope&) = delete;
    NoteScope& operator=(const NoteScope&) = delete;

    // The text the pieces point into: a working copy of the line, from
    // which `erased` has cut pieces (such as a marker read off the line).
    void setBuffer(std::string_view buffer) { buffer_ = buffer; }
    void erased(std::size_t offset, std::size_t length) { erasures_.push_back({offset, length}); }

    // The notes, their offsets mapped back to the text before the cuts.
    std::vector<EncodeNote> take();

    void add(std::string_view piece, std::string message);

private:
    struct Erasure {
        std::size_t offset, length;
    };
    std::string_view buffer_;
    std::vector<EncodeNote> notes_;
    std::vector<Erasure> erasures_;
};

namespace detail {
extern thread_local NoteScope* activeNoteScope;
}

// The open scope of this thread, or nullptr: build a message only when
// there is one to take it.
inline NoteScope* notesWanted() { return detail::activeNoteScope; }

// No reasons are noted while it lives, where a reason told already says
// what is wrong with the pieces that follow (a literal of the wrong shape,
// whose values are then read as the lenient rules read them).
class PausedNotes {
public:
    explicit PausedNotes(bool pause) : paused_(pause ? detail::activeNoteScope : nullptr) {
        if (paused_) detail::activeNoteScope = nullptr;
    }
    ~PausedNotes() {
        if (paused_) detail::activeNoteScope = paused_;
    }
    PausedNotes(const PausedNotes&) = delete;
    PausedNotes& operator=(const PausedNotes&) = delete;

private:
    NoteScope* paused_;
};

// `piece` is a view into the scope's buffer; an empty view without a
// place (a piece the line does not have) stands for the end of the line.
inline void noteReason(std::string_view piece, std::string message) {
    if (NoteScope* scope = notesWanted()) scope->add(piece, std::move(message));
}

// "'text'" for messages.
std::string quoted(std::string_view text);

}  // namespace tpfasm

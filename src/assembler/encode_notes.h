// Why a piece of a line gave nothing, or not what it says. The encoders
// note a reason at the lenient turns of their rules into the NoteScope
// they are handed; handed none, noting is the test of one pointer and the
// encoding is the same either way.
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

// The reasons noted into it, about pieces that are views into `buffer`.
class NoteScope {
public:
    explicit NoteScope(std::string_view buffer);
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

// `piece` is a view into the scope's buffer; an empty view without a
// place (a piece the line does not have) stands for the end of the line.
// Callers test `notes` first where the message costs work to build.
inline void noteReason(NoteScope* notes, std::string_view piece, std::string message) {
    if (notes) notes->add(piece, std::move(message));
}

// "'text'" for messages.
std::string quoted(std::string_view text);

}  // namespace tpfasm

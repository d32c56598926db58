/*
 * Records each note as an offset into the working buffer, then undoes the buffer's cuts when the
 * notes are taken.
 */
#include "assembler/encode_notes.h"

#include <functional>

namespace tpfasm {

NoteScope::NoteScope(std::string_view buffer) : buffer_(buffer) {}

void NoteScope::add(std::string_view piece, std::string message) {
    const char* begin = buffer_.data();
    const char* at = piece.data();
    EncodeNote note;
    note.message = std::move(message);
    // The piece may point outside the buffer, where built-in pointer comparison has no specified
    // result; std::less_equal still gives a total order.
    const std::less_equal<const char*> atOrBefore;
    if (at != nullptr && atOrBefore(begin, at) && atOrBefore(at, begin + buffer_.size())) {
        note.offset = std::size_t(at - begin);
        note.length = piece.size();
    } else {
        note.offset = buffer_.size();
    }
    notes_.push_back(std::move(note));
}

std::vector<EncodeNote> NoteScope::take() {
    // Each cut was made in the text the cuts before it had left.
    for (auto e = erasures_.rbegin(); e != erasures_.rend(); ++e) {
        for (EncodeNote& note : notes_) {
            // After a cut of 3 at offset 2, a note at 2 moves to 5 and one at 1 stays.
            if (note.offset >= e->offset) note.offset += e->length;
        }
    }
    erasures_.clear();
    return std::move(notes_);
}

std::string quoted(std::string_view text) {
    std::string out = "'";
    out += text;
    out += '\'';
    return out;
}

}  // namespace tpfasm

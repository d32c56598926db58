// The comment header in the newest platform dialect, and the few table
// forms that older compiler releases printed instead. The public entry
// point prints the newest form; the older forms let the corpus listings of
// earlier releases be compared line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "disassembler/comment_header.h"

namespace tpfasm {

struct HeaderStyle {
    // Signature tables with the Format column 6 wide (releases 9.27, 9.29).
    bool narrowSignatureFormat = false;
    // Resource bindings with "Slot Elements" columns (6.3 and 9.x).
    bool slotBindingColumns = false;
    // No "Note: shader requires additional functionality" block (9.27, 9.29).
    bool omitFeatureNotes = false;
};

// The header in `style`; when it is not ok nothing is appended. Whether the
// container holds its checksum (which the notes tell) goes to
// `checksumHolds` when the header is printed (unless none).
HeaderStatus printCommentHeaderChecked(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                                       const HeaderStyle& style, std::string& out, bool* checksumHolds = nullptr);

bool printCommentHeaderStyled(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                              const HeaderStyle& style, std::string& out);

}  // namespace tpfasm

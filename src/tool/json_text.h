// Writing JSON values for the tool's reports.
#pragma once

#include <string>
#include <string_view>

#include "base/types.h"

namespace tpfasm::tool {

// `text` as a JSON string, quotes included. Bytes from 0x80 up are written
// as \u00XX (their Latin-1 reading): game files carry no encoding, and the
// report stays valid UTF-8 whatever they hold.
void appendJsonString(std::string& out, std::string_view text);

// Words as a JSON array of "0x%08X" strings.
void appendJsonWords(std::string& out, const TokenList& words);

}  // namespace tpfasm::tool

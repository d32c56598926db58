// Writing JSON values for the tool's reports.
#pragma once

#include <string>
#include <string_view>

#include "base/types.h"

namespace tpfasm::tool {

// `text` as a JSON string, quotes included. UTF-8 is kept as it is; a
// byte that is part of no well-formed UTF-8 sequence (a name in another
// code page) is written as \uDCXX, XX the byte: the lone surrogate that
// stands for it in the lossless decoding of names (Python's
// "surrogateescape", so os.fsencode gives the bytes back). Control
// characters are escaped. The report so stays valid UTF-8 whatever the
// names hold.
void appendJsonString(std::string& out, std::string_view text);

// Words as a JSON array of "0x%08X" strings.
void appendJsonWords(std::string& out, const TokenList& words);

}  // namespace tpfasm::tool

// Checking one disassembled line against its compiled tokens.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "base/types.h"

namespace tpfasm {

// Every line that failed the check or could not be encoded, with tokens.
// Ordered by key so that the encoding table is the same on every run.
using EncodingLog = std::map<std::string, TokenList>;

// The process-wide log; it only grows.
EncodingLog& encodingLog();

struct FileContext;

// Assembles `text` (through the context's cache), compares with
// `reference`, repairs literal values that do not give the reference bits,
// records failures (in the context's records), and appends the text
// (repaired where it was) to `out`.
void appendCheckedLine(FileContext& context, std::string_view text, std::span<const std::uint32_t> reference,
                       ByteBuffer& out);

// The same check without caches, recording into the process-wide log,
// returning the text.
std::string checkAndRepairLine(std::string text, TokenList reference);

// The same check with another line encoder in place of the assembler's.
using LineEncoding = std::function<TokenList(std::string)>;
std::string checkAndRepairLine(std::string text, TokenList reference, const LineEncoding& encode);

}  // namespace tpfasm

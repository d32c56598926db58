#include "check/check_line.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "assembler/encode_line.h"
#include "assembler/encoding_cache.h"
#include "check/check_records.h"
#include "check/repair_literals.h"
#include "format/keywords.h"
#include "format/opcodes.h"

namespace tpfasm {

namespace {

constexpr std::string_view undecipherable = format::undecipherableCustomData;
constexpr std::uint32_t extensionFlag = 0x80000000u;
// An operand-modifier extension whose modifier field (bits 6-13) is 0.
constexpr std::uint32_t emptyModifierExtension = format::extendedOperandModifier;

// The compiled tokens may carry one operand with an extension that changes
// nothing, which the assembler leaves out: the lists then match once that
// pair is skipped. The opcode token (whose length differs) is not compared.
// The extra compiled token must be that extension: one left over at the end
// would be a token the assembler does not make, and the rebuilt program
// would differ where the check had said it matches.
bool matchesWithEmptyExtension(const TokenList& reference, std::span<const std::uint32_t> encoded) {
    if (reference.size() != encoded.size() + 1) return false;
    std::size_t shift = 0;
    for (std::size_t k = 1; k < encoded.size(); ++k) {
        if (reference[k + shift] == encoded[k]) continue;
        if (reference[k + 1] == emptyModifierExtension &&
            (reference[k] & ~extensionFlag) == encoded[k]) {
            shift = 1;
            continue;
        }
        return false;
    }
    return shift == 1;
}

// An entry of the log, or of the file's records while they are captured.
void recordEncoding(std::string key, const TokenList& tokens) {
    if (CheckRecords* captured = capturedChecks()) {
        captured->logEntries.emplace_back(std::move(key), tokens);
        return;
    }
    encodingLog()[std::move(key)] = tokens;
}

// The check itself, with any callable that encodes a line given as a
// view. The text keeps the line as it came until the end, so the log
// entries are made from it; only the working copy is repaired.
template <typename Encode>
std::string checkLine(std::string text, const TokenList& reference, const Encode& encode) {
    const std::size_t lead = std::min(text.find_first_not_of(' '), text.size());
    const std::string_view line = std::string_view(text).substr(lead);
    const auto& encoded = encode(line);
    if (encoded.empty()) {
        if (line != undecipherable) recordEncoding("!missing " + std::string(line), reference);
        return text;
    }
    // The working copy is kept from line to line on this thread, so that a
    // line costs no allocation for it once it has grown to the longest.
    thread_local std::string working;
    working.assign(line);
    bool passes = false;
    if (encoded.size() == reference.size()) passes = repairLiterals(working, reference, encoded);
    if (!passes) passes = matchesWithEmptyExtension(reference, encoded);
    if (!passes) {
        recordEncoding(std::string(line) + " orig", reference);
        recordEncoding(std::string(line) + " fail", TokenList(encoded.begin(), encoded.end()));
    }
    text.replace(lead, std::string::npos, working);
    return text;
}

}  // namespace

EncodingLog& encodingLog() {
    static EncodingLog log;
    return log;
}

std::string checkAndRepairLine(std::string text, TokenList reference) {
    return checkLine(std::move(text), reference, encodeLineCached);
}

std::string checkAndRepairLine(std::string text, TokenList reference, const LineEncoding& encode) {
    return checkLine(std::move(text), reference, [&](std::string_view line) { return encode(std::string(line)); });
}

}  // namespace tpfasm

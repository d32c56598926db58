#include "check/check_line.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "assembler/encode_line.h"
#include "assembler/encoding_cache.h"
#include "check/check_records.h"
#include "check/file_context.h"
#include "check/repair_literals.h"
#include "format/keywords.h"
#include "format/opcodes.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

constexpr std::string_view undecipherable = format::undecipherableCustomData;
// An operand-modifier extension whose fields are all 0.
constexpr std::uint32_t emptyModifierExtension = format::makeExtendedOperandToken(format::extendedOperandModifier, 0);

// The compiled tokens may carry one operand with an extension that changes
// nothing, which the assembler leaves out: the lists then match once that
// pair is skipped. The opcode token (whose length differs) is not compared.
// The extra compiled token must be that extension: one left over at the end
// would be a token the assembler does not make, and the rebuilt program
// would differ where the check had said it matches.
bool matchesWithEmptyExtension(std::span<const std::uint32_t> reference, std::span<const std::uint32_t> encoded) {
    if (reference.size() != encoded.size() + 1) return false;
    std::size_t shift = 0;
    for (std::size_t k = 1; k < encoded.size(); ++k) {
        if (reference[k + shift] == encoded[k]) continue;
        if (reference[k + 1] == emptyModifierExtension &&
            format::OperandToken::extended.set(reference[k], 0) == encoded[k]) {
            shift = 1;
            continue;
        }
        return false;
    }
    return shift == 1;
}

// An entry of the file's records, or of the log when it has none.
void recordEncoding(FileContext& context, std::string key, std::span<const std::uint32_t> tokens) {
    if (context.records) {
        context.records->logEntries.emplace_back(std::move(key), TokenList(tokens.begin(), tokens.end()));
        return;
    }
    encodingLog()[std::move(key)].assign(tokens.begin(), tokens.end());
}

// The check itself, with any callable that encodes a line given as a
// view. The line is repaired as it is written to `out`, after the text's
// leading blanks; the log entries are made from the line as it came.
template <typename Encode>
void checkLine(FileContext& context, std::string_view text, std::span<const std::uint32_t> reference,
               const Encode& encode, ByteBuffer& out) {
    const std::size_t lead = std::min(text.find_first_not_of(' '), text.size());
    const std::string_view line = text.substr(lead);
    const auto& encoded = encode(line);
    if (encoded.empty()) {
        if (line != undecipherable) recordEncoding(context, "!missing " + std::string(line), reference);
        appendText(out, text);
        return;
    }
    // Words that are the compiled ones leave nothing to repair: the text
    // goes as it came (what the literal walk would find too).
    if (std::ranges::equal(encoded, reference)) {
        appendText(out, text);
        return;
    }
    appendText(out, text.substr(0, lead));
    bool passes = false;
    if (encoded.size() == reference.size()) passes = appendRepairedLiterals(line, reference, encoded, context, out);
    else appendText(out, line);
    if (!passes) passes = matchesWithEmptyExtension(reference, encoded);
    if (!passes) {
        recordEncoding(context, std::string(line) + " orig", reference);
        recordEncoding(context, std::string(line) + " fail", encoded);
    }
}

std::string asString(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

EncodingLog& encodingLog() {
    static EncodingLog log;
    return log;
}

void appendCheckedLine(FileContext& context, std::string_view text, std::span<const std::uint32_t> reference,
                       ByteBuffer& out) {
    checkLine(
        context, text, reference,
        [&](std::string_view line) { return encodeLineCached(line, context.encodings, context.spareWords); }, out);
}

std::string checkAndRepairLine(std::string text, TokenList reference) {
    ByteBuffer out;
    FileContext context;
    appendCheckedLine(context, text, reference, out);
    return asString(out);
}

std::string checkAndRepairLine(std::string text, TokenList reference, const LineEncoding& encode) {
    ByteBuffer out;
    FileContext context;
    checkLine(context, text, reference, [&](std::string_view line) { return encode(std::string(line)); }, out);
    return asString(out);
}

}  // namespace tpfasm

/*
 * Turns declaration and instruction keywords into numbers by linear search of the shared format
 * tables. Return-type groups are matched as whole texts against a list spelled out once from their
 * component types; a declaration gets the packed word itself, an extended opcode token wraps the
 * same word. Interpolation modes are matched word by word against a line's pieces, and sync names
 * are consumed suffix by suffix.
 */
#include "assembler/keyword_lookups.h"

#include <span>
#include <string>
#include <vector>

#include "format/keywords.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

using namespace format;

// The texts of the return-type groups the assembler reads, as the printer
// writes them: "(float,float,float,float)".
struct GroupText {
    std::string text;
    const ReturnTypeGroup* group;
};

const std::vector<GroupText>& returnTypeGroupTexts() {
    static const std::vector<GroupText> texts = [] {
        std::vector<GroupText> made;
        // Bound by reference because the entry keeps the address of the table row; a copy would
        // leave it dangling.
        for (const ReturnTypeGroup& group : assembledReturnTypeGroups) {
            std::string text = "(";
            for (const ReturnType type : {group.x, group.y, group.z, group.w}) {
                // Only "(" is there before the first type, so no comma leads the list.
                if (text.size() > 1) text += ',';
                text += keywordText(returnTypes, type);
            }
            text += ')';
            made.push_back({std::move(text), &group});
        }
        return made;
    }();
    return texts;
}

[[maybe_unused]] const auto& returnTypeGroupTextsAtStartUp = returnTypeGroupTexts();

const ReturnTypeGroup* findReturnTypeGroup(std::string_view text) {
    for (const GroupText& entry : returnTypeGroupTexts()) {
        if (entry.text == text) return entry.group;
    }
    return nullptr;
}

// The word a declaration stores them in, x lowest.
std::uint32_t packReturnTypes(const ReturnTypeGroup& g) {
    std::uint32_t word = 0;
    const ReturnType types[] = {g.x, g.y, g.z, g.w};
    for (unsigned i = 0; i < 4; ++i) word = ReturnTypesWord::component(i).set(word, types[i]);
    return word;
}

// How many of `pieces` the blank-separated words of `text` are, one word
// each; 0 when a word differs.
std::size_t matchingWords(std::string_view text, std::span<const std::string_view> pieces) {
    // Words must match from the first piece on: "a b" against a, b, c gives 2, against a, c gives
    // 0, never a partial count.
    std::size_t words = 0;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        if (words >= pieces.size() || pieces[words] != word) return 0;
        ++words;
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    }
    return words;
}

}  // namespace

void lookupReturnType(std::string_view text, TokenList& tokens) {
    // A group may be known and still append nothing, when it is not allowed in declarations; the
    // caller can tell only from the list's size.
    const ReturnTypeGroup* group = findReturnTypeGroup(text);
    if (group != nullptr && group->inDeclarations) tokens.push_back(packReturnTypes(*group));
}

std::optional<std::uint32_t> resourceReturnTypeToken(std::string_view group) {
    const ReturnTypeGroup* found = findReturnTypeGroup(group);
    if (found == nullptr) return std::nullopt;
    return makeExtendedOpcodeToken(extendedOpcodeResourceReturnType, ReturnTypeToken::all.make(packReturnTypes(*found)));
}

void lookupSystemValue(std::string_view name, TokenList& tokens) {
    if (const Keyword* value = findKeyword(systemValues, name)) tokens.push_back(value->value);
}

int lookupInterpolation(std::string_view piece1, std::string_view piece2, std::string_view piece3,
                        int fallback) {
    // The longest mode whose words are the pieces from piece 1 on.
    const std::string_view pieces[] = {piece1, piece2, piece3};
    const Keyword* best = nullptr;
    std::size_t bestWords = 0;
    for (const Keyword& mode : interpolationModes) {
        if ((mode.uses & assembled) == 0) continue;
        const std::size_t words = matchingWords(mode.text, pieces);
        // Strictly greater, so a mode with no match never wins and the earlier row keeps a tie.
        // With modes "linear" and "linear centroid", the pieces linear, centroid count 1 and 2,
        // and the longer one is taken.
        if (words > bestWords) {
            best = &mode;
            bestWords = words;
        }
    }
    return best == nullptr ? fallback : int(best->value);
}

int lookupInterpolation(const LinePieces& pieces, int fallback) {
    // A piece the line does not have matches no keyword.
    auto piece = [&](std::size_t i) { return i < pieces.size() ? std::string_view(pieces[i]) : std::string_view(); };
    return lookupInterpolation(piece(1), piece(2), piece(3), fallback);
}

int lookupSyncFlags(std::string_view name) {
    int flags = 0;
    // Skips the four letters of "sync"; a shorter name never enters the loop and gives 0.
    std::size_t position = 4;
    while (position <= name.size()) {
        const std::string_view rest = name.substr(position);
        const Keyword* match = nullptr;
        for (const Keyword& suffix : syncSuffixes) {
            // The first row that fits wins, so a suffix that begins another must stand after it in
            // the table. An empty suffix would match without advancing and never end the loop.
            if (rest.starts_with(suffix.text)) {
                match = &suffix;
                break;
            }
        }
        // Reached at the end of the name as well as at an unknown suffix; the flags gathered so
        // far are kept.
        if (match == nullptr) break;
        flags |= int(match->value);
        position += match->text.size();
    }
    return flags;
}

}  // namespace tpfasm

// Faults put into real shader texts for the validator's tests: each
// mutation makes one fault (a register used but not declared, an index
// past a declared size, a block left open, a register outside the
// container's signature) and names a part of the error it must give.
// A mutation that does not apply to a text gives nullopt.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "check/diagnostic.h"

namespace tpfasm::testing {

// One named fault: `apply` gets the whole listing and returns a changed copy, and `message` is
// read by messageMatches, so a "|" in it splits alternatives and cannot be matched as a plain
// character.
struct TextMutation {
    const char* name;
    // The changed copy is put together by joinedLines or by functions that end with it, so each of
    // its lines ends in a newline even where the given text had none at its end.
    std::function<std::optional<std::string>(const std::string&)> apply;
    // A part of the error the fault must give; "a|b": either. (A block
    // left open is told at its opening line.)
    const char* message;
};

// True when `message` holds one of the parts of `expected`.
inline bool messageMatches(const std::string& message, const std::string& expected) {
    // `start` is where the current part begins. For "a|b" the first pass compares "a" (bar at 1)
    // and moves `start` to 2; the second finds no bar and compares "b". An empty part matches
    // every message, because find("") succeeds at 0, so `expected` should not be empty or end in
    // "|".
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = expected.find('|', start);
        if (message.find(expected.substr(start, bar == std::string::npos ? std::string::npos : bar - start)) !=
            std::string::npos)
            return true;
        // Tested after the comparison, so that the last part, which has no bar behind it, is still
        // compared.
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}

// The diagnostics as "LINE:COLUMN: message" lines, for failure messages.
inline std::string listedDiagnostics(const std::vector<Diagnostic>& diagnostics) {
    std::string out;
    // Each entry begins with its own newline, so the result can be appended straight to a failure
    // message, and an empty list adds nothing.
    for (const Diagnostic& d : diagnostics) out += "\n  " + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message;
    return out;
}

// The first error whose message matches `expected` (as messageMatches
// reads it), or nullptr.
inline const Diagnostic* firstErrorMatching(const std::vector<Diagnostic>& diagnostics, const std::string& expected) {
    for (const Diagnostic& d : diagnostics) {
        // The pointer goes into the caller's vector: it holds as long as that vector lives and is
        // not changed. Diagnostics of another severity are passed over even when their text
        // matches.
        if (d.severity == Severity::error && messageMatches(d.message, expected)) return &d;
    }
    return nullptr;
}

// Splits at "\n" without keeping it. "a\nb" and "a\nb\n" both give two lines, and an empty text
// gives none. A "\r" before the newline stays in the line, so comparisons of whole lines and
// patterns ending in "$" expect plain newlines.
inline std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The reverse of textLines, except that the last line gets a newline whether or not the text had
// one.
inline std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Takes off spaces at both ends, not tabs or other white space. Used to recognise instructions
// whatever their block indentation.
inline std::string trimmed(const std::string& line) {
    const std::size_t a = line.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    // For "  if " the first kept character is at 2 and the last at 3, so 3 - 2 + 1 = 2 characters
    // are taken.
    return line.substr(a, line.find_last_not_of(' ') - a + 1);
}

// The first line (after the shader-model line) that `match` accepts,
// changed by `change` (nullopt: the line goes); nullopt when none matches.
inline std::optional<std::string> changeFirstLine(const std::string& text,
                                                  const std::function<bool(const std::string&)>& match,
                                                  const std::function<std::optional<std::string>(const std::string&)>& change) {
    std::vector<std::string> lines = textLines(text);
    // Stays false through the comment header, so that neither `match` nor `change` sees a header
    // line that happens to look like an instruction.
    bool program = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (!program) {
            // Recognises a line such as "ps_5_0": one letter, then "s_" at position 1. The length
            // is tested first because line[2] would otherwise be read past the end of a short
            // line.
            program = line.size() >= 6 && line[2] == '_' && line.find("s_") == 1 && line.find("//") != 0;
            // Also skips the shader-model line itself, since `program` takes effect from the next
            // line on. A text with no such line therefore ends in nullopt.
            continue;
        }
        if (!match(line)) continue;
        // The new text may hold a "\n", which makes two lines of one; the hull phase mutations
        // insert their line this way.
        if (auto changed = change(line)) {
            lines[i] = *changed;
        } else {
            // `line` refers to the erased element and must not be used after this; the function
            // returns at once.
            lines.erase(lines.begin() + std::ptrdiff_t(i));
        }
        // Returns after one change, so a text gets a single fault and the error can be traced to
        // it.
        return joinedLines(lines);
    }
    return std::nullopt;
}

// Removes the first declaration line matching `declaration` (a regular
// expression whose group 1 is the register) when the register is used
// after it as `use` + register + one of `after`.
inline std::optional<std::string> removeDeclarationOfUsed(const std::string& text, const std::string& declaration,
                                                          const std::string& after) {
    const std::regex pattern(declaration);
    std::smatch m;
    for (const std::string& line : textLines(text)) {
        if (!std::regex_search(line, m, pattern)) continue;
        // Copied out of the match, as the name is needed to build the next expression.
        const std::string reg = m[1];
        // The characters before the name cover operands written " v1.x", "-v1.x" and "|v1.x|".
        // `after` goes inside a character class, so a "." there is a plain point, and it keeps
        // "o1" from matching in "o10.x".
        const std::regex use("[ ,|-]" + reg + "[" + after + "]");
        bool used = false;
        for (const std::string& other : textLines(text)) {
            // Other declarations naming the register do not count as uses, nor does a line with
            // the same text as the declaration itself.
            if (other != line && other.rfind("dcl_", 0) != 0 && std::regex_search(other, use)) used = true;
        }
        // Removing the declaration of a register that nothing uses would give no such error, so
        // the search goes on to the next declaration.
        if (!used) continue;
        // The line is found again by its full text, because changeFirstLine does its own walk from
        // the shader-model line.
        return changeFirstLine(text, [&](const std::string& l) { return l == line; },
                               [](const std::string&) { return std::nullopt; });
    }
    return std::nullopt;
}

// Tells the kind of shader by the first line that is not empty, a comment, indented or a "#" line;
// that one line decides. A text without such a line gives false. It works with or without the
// comment header, so it can be called on a stripped listing too.
inline bool programIs(const std::string& text, const std::string& prefix) {
    for (const std::string& line : textLines(text)) {
        if (line.rfind("//", 0) == 0 || line.empty() || line[0] == ' ' || line[0] == '#') continue;
        return line.rfind(prefix, 0) == 0;
    }
    return false;
}

// Every "old" register name in the program part renamed to "renamed".
inline std::optional<std::string> renameRegister(const std::string& text, const std::string& old,
                                                 const std::string& renamed, const std::string& declaration) {
    // The point after the name is part of the search, so "o0" is not found in "dcl_output o01.",
    // and a declaration of another form, such as "dcl_output_siv o0.", does not count for
    // "dcl_output".
    if (text.find(declaration + " " + old + ".") == std::string::npos &&
        text.find(declaration + " linear " + old + ".") == std::string::npos)
        return std::nullopt;
    // If the new name were already in use, two registers would become one and the renamed one
    // could have a valid declaration and signature row.
    if (std::regex_search(text, std::regex("[ ,]" + renamed + "[.,]"))) return std::nullopt;
    std::vector<std::string> lines = textLines(text);
    bool program = false;
    // The characters on both sides are captured and put back, so " o0.xyzw" becomes " o7.xyzw"
    // while longer names stay as they are.
    const std::regex word("([ ,|\\-\\[])" + old + "([.,\\]]|$)");
    for (std::string& line : lines) {
        // The header keeps the old name while the declaration and the uses change together. That
        // way the register is still declared, and what fails is its match with the signature.
        if (!program) {
            program = line.size() >= 6 && line[2] == '_' && line.find("s_") == 1;
            continue;
        }
        line = std::regex_replace(line, word, "$1" + renamed + "$2");
    }
    return joinedLines(lines);
}

// The first input declaration whose register the listing's input
// signature table gives fewer than four components, widened to .xyzw.
inline std::optional<std::string> widenInputPastSignature(const std::string& text) {
    std::map<std::string, std::string> given;  // register, components
    bool table = false;
    // Group 1 is the mask and group 2 the register: "// TEXCOORD 0 xy 1 NONE float xy" gives "xy"
    // and "1".
    const std::regex row("^// \\S+\\s+\\d+\\s+([xyzw ]+?)\\s+(\\d+)\\s+\\S+\\s+\\S+");
    std::smatch m;
    for (const std::string& line : textLines(text)) {
        // The title is tested before the end of the table, because the title line itself holds
        // "signature:" and would otherwise end it. Rows that share a register are added together:
        // "xy" and "zw" on register 1 give four components, which leaves nothing to widen.
        if (line == "// Input signature:") table = true;
        else if (table && (line.empty() || line[0] != '/' || line.find("signature:") != std::string::npos)) break;
        else if (table && std::regex_search(line, m, row)) given[m[2]] += m[1];
    }
    for (const auto& [reg, components] : given) {
        // A register with all four components cannot be widened past its signature.
        if (components.find_first_not_of(" ") == std::string::npos || components.size() >= 4) continue;
        // The register number comes from the table without its letter, so "v" is added here. The
        // "$" leaves out declarations with something after the mask.
        const std::regex declaration("^dcl_input(?:_ps)? (?:linear )?v" + reg + "\\.[xyzw]+$");
        // Everything up to the last point is kept: "dcl_input_ps linear v1.xy" becomes
        // "dcl_input_ps linear v1.xyzw".
        auto widened = changeFirstLine(
            text, [&](const std::string& l) { return std::regex_search(l, declaration); },
            [](const std::string& l) -> std::optional<std::string> { return l.substr(0, l.rfind('.')) + ".xyzw"; });
        // A register may have no declaration of this form; then the next one in the table is
        // tried.
        if (widened) return widened;
    }
    return std::nullopt;
}

// The first use of a ranged register (shader model 5.1) found by `use`
// (group 1: the text before the index to change, group 2: that index),
// the index set to `index` of the declaration matched by `declaration`.
inline std::optional<std::string> rangedIndexChanged(const std::string& text, const std::string& declaration,
                                                     const std::function<std::string(const std::smatch&)>& use,
                                                     const std::function<std::string(const std::smatch&)>& index) {
    const std::regex declared(declaration);
    std::smatch d;
    for (const std::string& line : textLines(text)) {
        if (!std::regex_search(line, d, declared)) continue;
        // Both callbacks read the groups of the declaration's match, which point into `line`, so
        // they are called here while that line is current.
        const std::regex pattern(use(d));
        const std::string value = index(d);
        // Declarations are kept out because they also write the name followed by a bracket, and
        // the fault belongs in a use.
        auto changed = changeFirstLine(
            text, [&](const std::string& l) { return l.rfind("dcl_", 0) != 0 && std::regex_search(l, pattern); },
            [&](const std::string& l) -> std::optional<std::string> {
                // "$01" and not "$1": the value begins with a digit, and "$1" followed by "4"
                // could be read as group 14. With the value 4, " T0[1]" becomes " T0[4]".
                return std::regex_replace(l, pattern, "$01" + value + "]", std::regex_constants::format_first_only);
            });
        // A range with no use that has a plain number as its index is passed over for the next
        // declaration.
        if (changed) return changed;
    }
    return std::nullopt;
}

// The listing without its comment header (the lines before the
// shader-model line), as a stripped shader's listing reads.
inline std::string withoutHeader(const std::string& text) {
    std::vector<std::string> lines = textLines(text);
    std::size_t model = 0;
    // The bound is tested first, so a text that is all header gives an empty result instead of
    // reading past the end.
    while (model < lines.size() && (lines[model].empty() || lines[model].rfind("//", 0) == 0 || lines[model][0] == ' '))
        ++model;
    return joinedLines(std::vector<std::string>(lines.begin() + std::ptrdiff_t(model), lines.end()));
}

// A row of a signature table in the header: its line (0-based), mask,
// register and Used column, as letters and digits.
struct SignatureTableRow {
    // An index into the vector given to signatureTableRows; inserting or erasing lines before it
    // makes it stale.
    std::size_t line;
    // `reg` is digits alone ("1"), so callers put "v" or "o" before it. `used` is empty when the
    // column is blank.
    std::string mask, reg, used;
};

// The rows with a register of the table titled `title`.
inline std::vector<SignatureTableRow> signatureTableRows(const std::vector<std::string>& lines, const std::string& title) {
    std::vector<SignatureTableRow> rows;
    // The groups are mask, register and Used column: "// TEXCOORD 0 xy 1 NONE float x" gives "xy",
    // "1" and "x". A row whose register column is not a number does not match and is left out.
    const std::regex row("^// \\S+\\s+\\d+\\s+([xyzw][xyzw ]*?)\\s+(\\d+)\\s+\\S+\\s+\\S+((?:\\s+[xyzw]+)*)\\s*$");
    bool table = false;
    std::smatch m;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The title must be the whole line. A bare "//" ends the table once a row has been read,
        // since one may also stand between the title and the rows.
        if (line == title) table = true;
        else if (table && (line.rfind("//", 0) != 0 || (line == "//" && !rows.empty()))) break;
        else if (table && std::regex_search(line, m, row)) {
            // The table leaves gaps for missing components, so "x z" is brought to "xz" before
            // masks are compared.
            auto compact = [](std::string s) {
                s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
                return s;
            };
            rows.push_back({i, compact(m[1]), m[2], compact(m[3])});
        }
    }
    return rows;
}

// The first one-register declaration ("dcl_input_ps linear v1.xy") of
// `reg` (as "v1") whose mask `accept` takes, its mask set to what
// `change` makes of it.
inline std::optional<std::string> changeDeclaredMask(const std::string& text, const std::string& reg,
                                                     const std::function<std::optional<std::string>(const std::string&)>& change) {
    // Group 1 runs up to the point, group 2 is the mask and group 3 the rest. In "dcl_output_siv
    // o0.xyzw, position" the rest is ", position" and survives the change.
    const std::regex declaration("^(dcl_(?:input|output)\\w*(?: \\w+)* " + reg + "\\.)([xyzw]+)(.*)$");
    std::vector<std::string> lines = textLines(text);
    std::smatch m;
    for (std::string& line : lines) {
        if (!std::regex_search(line, m, declaration)) continue;
        const auto mask = change(m[2]);
        // A register may have several declarations with different masks; when `change` refuses
        // one, the next is offered.
        if (!mask) continue;
        // The groups point into `line`, so the new text is built in full before `line` is
        // overwritten.
        line = m[1].str() + *mask + m[3].str();
        return joinedLines(lines);
    }
    return std::nullopt;
}

// Every `old` register name ("t0", "CB0") in the program part, as a
// word, renamed to `renamed`; nullopt when the program has none or
// already names `renamed`.
inline std::optional<std::string> renameInProgram(const std::string& text, const std::string& old, const std::string& renamed) {
    std::vector<std::string> lines = textLines(text);
    // The test before the name and the digit test after it keep "t1" from matching in "t10" or
    // "xt1". Case counts: "cb0" does not match "CB0".
    const std::regex word("(^|[^A-Za-z0-9_])" + old + "(?![0-9])");
    const std::regex taken("(^|[^A-Za-z0-9_])" + renamed + "(?![0-9])");
    bool program = false, changed = false;
    for (std::string& line : lines) {
        if (!program) {
            program = line.size() >= 6 && line[2] == '_' && line.find("s_") == 1;
            continue;
        }
        // Gives up even if earlier lines were renamed already; they are a local copy, and the
        // given text is untouched. Going on would merge two registers under one name.
        if (std::regex_search(line, taken)) return std::nullopt;
        const std::string was = line;
        line = std::regex_replace(line, word, "$1" + renamed);
        changed = changed || line != was;
    }
    if (!changed) return std::nullopt;
    return joinedLines(lines);
}

// The register of the first declaration matched by `declaration` (group
// 1: its name, "t0"), moved with its uses to `to`, in a listing whose
// header has a resource-bindings table; a constant buffer ("cb0") in both
// spellings the listing has (declarations write "CB0").
inline std::optional<std::string> bindingMoved(const std::string& text, const std::string& declaration, const std::string& to) {
    // The table must be there because it is what the moved register has to disagree with:
    // renameInProgram leaves the header alone, so the bindings still name the old slot.
    if (text.find("\n// Resource Bindings:") == std::string::npos) return std::nullopt;
    const std::regex pattern(declaration);
    std::smatch m;
    std::string from;
    for (const std::string& line : textLines(text)) {
        if (std::regex_search(line, m, pattern)) {
            // The first matching declaration decides; if its register cannot be renamed, no other
            // is tried.
            from = m[1];
            break;
        }
    }
    if (from.empty()) return std::nullopt;
    if (from.rfind("CB", 0) != 0 && from.rfind("cb", 0) != 0) return renameInProgram(text, from, to);
    // A constant buffer: "cb0" in uses, "CB0" or "cb0" in its declaration.
    const std::string slot = from.substr(2), toSlot = to.substr(2);
    // The uses first, then the declaration on top of that result. With "CB0" and "cb13" the slots
    // are "0" and "13", giving "cb13" and "CB13". When one spelling does not occur, the other's
    // result stands; when neither can be renamed, the answer is nullopt.
    auto moved = renameInProgram(text, "cb" + slot, "cb" + toSlot);
    if (auto capitals = renameInProgram(moved ? *moved : text, "CB" + slot, "CB" + toSlot)) moved = capitals;
    return moved;
}

// Builds the list anew at each call. The entries share no state, and each works on the original
// text it is given, so they can be applied in any order and do not add up.
inline std::vector<TextMutation> textMutations() {
    // Makes a test for a whole instruction, whatever its indentation. It keeps the pointer and not
    // a copy of the text, so it must be given a string literal. Entries that use it capture by
    // copy, since they outlive this function.
    auto lineIs = [](const char* what) {
        return [what](const std::string& line) { return trimmed(line) == what; };
    };
    // For changeFirstLine, a `change` that gives nullopt deletes the line.
    auto removed = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    return {
        {"TempsTooFew",
         [](const std::string& t) {
             // "dcl_temps 3" becomes "dcl_temps 2", which takes away r2. A count of 0 is left out
             // because it would become -1.
             return changeFirstLine(
                 t, [](const std::string& l) { return l.rfind("dcl_temps ", 0) == 0 && l != "dcl_temps 0"; },
                 [](const std::string& l) -> std::optional<std::string> {
                     // "dcl_temps " is 10 characters long, so the count starts at 10.
                     return "dcl_temps " + std::to_string(std::stoi(l.substr(10)) - 1);
                 });
         },
         "is not declared: dcl_temps"},
        {"OutputUndeclared", [](const std::string& t) { return removeDeclarationOfUsed(t, "^dcl_output (o[0-9]+)", "."); },
         "is not declared by a dcl_output"},
        {"InputUndeclared",
         [](const std::string& t) { return removeDeclarationOfUsed(t, "^dcl_input(?:_ps)? (?:linear )?(v[0-9]+)\\.", "."); },
         "is not declared by a dcl_input"},
        {"ResourceUndeclared",
         [](const std::string& t) { return removeDeclarationOfUsed(t, "^dcl_resource_texture2d .* (t[0-9]+)$", "."); },
         "is not declared by a dcl_resource"},
        {"SamplerUndeclared", [](const std::string& t) { return removeDeclarationOfUsed(t, "^dcl_sampler (s[0-9]+),", ",$"); },
         "is not declared by a dcl_sampler"},
        {"UavUndeclared", [](const std::string& t) { return removeDeclarationOfUsed(t, "^dcl_uav_\\w+ .*(u[0-9]+)(?:, \\d+)?$", "."); },
         "is not declared by a dcl_uav"},
        {"ConstantBufferPastItsSize",
         [](const std::string& t) -> std::optional<std::string> {
             std::smatch m;
             if (!std::regex_search(t, m, std::regex("dcl_constantbuffer CB([0-9]+)\\[([0-9]+)\\], immediateIndexed")))
                 return std::nullopt;
             const std::string slot = m[1], size = m[2];
             // Matches uses with a plain number as the index; one computed from a register has no
             // fixed index to set past the end.
             const std::regex use("cb" + slot + "\\[[0-9]+\\]\\.");
             return changeFirstLine(
                 t, [&](const std::string& l) { return std::regex_search(l, use); },
                 [&](const std::string& l) -> std::optional<std::string> {
                     // Indices count from 0, so the size itself is the first one outside: with
                     // CB0[4], "cb0[2]." becomes "cb0[4].".
                     return std::regex_replace(l, use, "cb" + slot + "[" + size + "].",
                                               std::regex_constants::format_first_only);
                 });
         },
         "is past the end of cb"},
        {"IndexablePastItsSize",
         [](const std::string& t) -> std::optional<std::string> {
             std::smatch m;
             if (!std::regex_search(t, m, std::regex("dcl_indexableTemp (x[0-9]+)\\[([0-9]+)\\]"))) return std::nullopt;
             const std::string reg = m[1];
             // Here the declaration shrinks and the use stays. Index 0 is left out, since it would
             // need a size of 0. The point after the bracket keeps the declaration, which has no
             // component there, from being taken for a use.
             const std::regex use(reg + "\\[([1-9][0-9]*)\\]\\.");
             std::smatch u;
             if (!std::regex_search(t, u, use)) return std::nullopt;
             const std::string index = u[1];
             return changeFirstLine(
                 t, [&](const std::string& l) { return l.rfind("dcl_indexableTemp " + reg + "[", 0) == 0; },
                 [&](const std::string& l) -> std::optional<std::string> {
                     // With x0[4] declared and x0[2] used, the size becomes 2, so index 2 is just
                     // past the end.
                     return std::regex_replace(l, std::regex("\\[[0-9]+\\]"), "[" + index + "]");
                 });
         },
         "is past the end of x"},
        {"IfNeverClosed", [=](const std::string& t) { return changeFirstLine(t, lineIs("endif"), removed); },
         "is never closed: expected endif before"},
        {"LoopNeverClosed", [=](const std::string& t) { return changeFirstLine(t, lineIs("endloop"), removed); },
         "is never closed: expected endloop before"},
        {"SwitchNeverClosed", [=](const std::string& t) { return changeFirstLine(t, lineIs("endswitch"), removed); },
         "is never closed: expected endswitch before"},
        {"ElseWithoutIf",
         [=](const std::string& t) -> std::optional<std::string> {
             if (t.find("\n  else") == std::string::npos && t.find("\nelse") == std::string::npos) return std::nullopt;
             // Nothing can be open above the first if_ line, so once it is gone no other if can
             // take over its else or endif.
             return changeFirstLine(
                 t, [](const std::string& l) { return trimmed(l).rfind("if_", 0) == 0; }, removed);
         },
         "without an open if"},
        {"CaseOutsideSwitch",
         [=](const std::string& t) {
             // The space after "switch" asks for an operand. The first switch has none around it,
             // so its cases are left with no switch at all.
             return changeFirstLine(t, [](const std::string& l) { return trimmed(l).rfind("switch ", 0) == 0; }, removed);
         },
         "outside a switch"},
        {"PhaseInAnotherProgram",
         [](const std::string& t) -> std::optional<std::string> {
             // In a hull shader a fork phase is allowed, so the inserted line would not be this
             // fault.
             if (programIs(t, "hs_")) return std::nullopt;
             // The phase line goes in before the first ret, and the ret itself is kept.
             return changeFirstLine(
                 t, [](const std::string& l) { return trimmed(l) == "ret"; },
                 [](const std::string& l) -> std::optional<std::string> { return "hs_fork_phase\n" + l; });
         },
         "outside a hull shader"},
        {"BlockOpenAcrossHullPhase",
         [=](const std::string& t) -> std::optional<std::string> {
             // The same removal as in IfNeverClosed, but limited to hull shaders that have a fork
             // phase at the start of a line.
             if (!programIs(t, "hs_") || t.find("\nhs_fork_phase") == std::string::npos) return std::nullopt;
             return changeFirstLine(t, lineIs("endif"), removed);
         },
         "is never closed: expected endif before"},
        // Against the listing's signature tables, and for a listing
        // without them (a stripped shader's) against the container's.
        {"OutputNotInSignature",
         [](const std::string& t) -> std::optional<std::string> {
             if (!programIs(t, "ps_") && !programIs(t, "vs_")) return std::nullopt;
             // Declaration and uses move to o7 together, and the signature still has register 0. A
             // program that already names o7 gives nullopt.
             return renameRegister(t, "o0", "o7", "dcl_output");
         },
         "not in the container's output signature|output signature (line"},
        {"InputNotInSignature",
         [](const std::string& t) -> std::optional<std::string> {
             if (!programIs(t, "vs_")) return std::nullopt;
             return renameRegister(t, "v0", "v15", "dcl_input");
         },
         "not in the container's input signature|input signature (line"},
        {"InputComponentsNotInSignature", widenInputPastSignature, "signature gives register"},
        {"OutputNotInContainerSignature",
         [](const std::string& t) -> std::optional<std::string> {
             if (!programIs(t, "ps_") && !programIs(t, "vs_")) return std::nullopt;
             const auto renamed = renameRegister(t, "o0", "o7", "dcl_output");
             // With the header gone there are no listing tables to compare with, so the error has
             // to come from the container's signature, and its message has a single form.
             return renamed ? std::optional(withoutHeader(*renamed)) : std::nullopt;
         },
         "not in the container's output signature"},
        {"InputNotInContainerSignature",
         [](const std::string& t) -> std::optional<std::string> {
             if (!programIs(t, "vs_")) return std::nullopt;
             const auto renamed = renameRegister(t, "v0", "v15", "dcl_input");
             return renamed ? std::optional(withoutHeader(*renamed)) : std::nullopt;
         },
         "not in the container's input signature"},
        {"InputComponentsNotInContainerSignature",
         [](const std::string& t) -> std::optional<std::string> {
             // Widening must come first: it reads the input signature table, which withoutHeader
             // takes away.
             const auto widened = widenInputPastSignature(t);
             return widened ? std::optional(withoutHeader(*widened)) : std::nullopt;
         },
         "container's input signature gives register"},
        // A row added to the table that the program reads: no declaration.
        {"SignatureRowWithoutDeclaration",
         [](const std::string& t) -> std::optional<std::string> {
             const bool pixel = programIs(t, "ps_");
             if (!pixel && !programIs(t, "vs_")) return std::nullopt;
             std::vector<std::string> lines = textLines(t);
             // The side that is checked differs by shader: inputs for a pixel shader, outputs for
             // a vertex shader.
             const auto rows = signatureTableRows(lines, pixel ? "// Input signature:" : "// Output signature:");
             if (rows.empty()) return std::nullopt;
             int last = 0;
             // The highest register is looked for because the rows need not be in register order.
             // With registers 0, 1 and 1 the added row gets 2, which no other row of the table
             // has.
             for (const SignatureTableRow& row : rows) last = std::max(last, std::stoi(row.reg));
             // Put directly after the last row, so that it is still inside the table. Its Used
             // column is full, which marks the register as one the program touches, though the
             // program is unchanged.
             lines.insert(lines.begin() + std::ptrdiff_t(rows.back().line) + 1,
                          "// TEXCOORD                99   xyzw " + std::to_string(last + 1) + "     NONE   float   xyzw");
             return joinedLines(lines);
         },
         "does not declare"},
        // A declaration that covers fewer components than its row reads.
        {"DeclarationNarrowerThanRow",
         [](const std::string& t) -> std::optional<std::string> {
             for (const SignatureTableRow& row : signatureTableRows(textLines(t), "// Input signature:")) {
                 // Narrowing to one component leaves something out only if the row uses at least
                 // two.
                 if (row.used.size() < 2) continue;
                 auto narrowed = changeDeclaredMask(t, "v" + row.reg, [&](const std::string& mask) -> std::optional<std::string> {
                     // When rows share a register, a declaration with letters outside this row
                     // belongs to another row and is not the one to narrow.
                     if (mask.find_first_not_of(row.mask) != std::string::npos) return std::nullopt;
                     // With "xy" used, the mask becomes "x", so y is still listed as used but is
                     // no longer declared.
                     return row.used.substr(0, 1);
                 });
                 if (narrowed) return narrowed;
             }
             return std::nullopt;
         },
         "the program declares only"},
        // A declaration that spans two rows sharing a register.
        {"DeclarationAcrossRows",
         [](const std::string& t) -> std::optional<std::string> {
             const std::vector<std::string> lines = textLines(t);
             for (const auto& [title, prefix] : {std::pair{"// Input signature:", "v"}, std::pair{"// Output signature:", "o"}}) {
                 std::map<std::string, std::string> shared;  // register, the letters of its rows
                 std::map<std::string, int> count;
                 for (const SignatureTableRow& row : signatureTableRows(lines, title)) {
                     // Rows "zw" and "xy" on register 1 give the letters "zwxy", with a count of
                     // 2.
                     shared[row.reg] += row.mask;
                     ++count[row.reg];
                 }
                 for (const auto& [reg, letters] : shared) {
                     if (count[reg] < 2) continue;
                     std::string all;
                     // Walking "xyzw" puts the letters in mask order and takes each once, so
                     // "zwxy" becomes "xyzw".
                     for (char c : std::string("xyzw"))
                         if (letters.find(c) != std::string::npos) all += c;
                     auto widened = changeDeclaredMask(t, prefix + reg, [&](const std::string& mask) -> std::optional<std::string> {
                         // A declaration that has the full mask already would not change, so the
                         // next one of the register is tried.
                         if (mask == all) return std::nullopt;
                         return all;
                     });
                     if (widened) return widened;
                 }
             }
             return std::nullopt;
         },
         "in rows of their own"},
        // Declarations moved to a slot the resource bindings do not name.
        {"ResourceOutsideBindings",
         [](const std::string& t) { return bindingMoved(t, "^dcl_resource\\w*(?: \\([^)]*\\))? (t[0-9]+)\\b", "t99"); },
         "name no binding at t99"},
        {"SamplerOutsideBindings", [](const std::string& t) { return bindingMoved(t, "^dcl_sampler (s[0-9]+),", "s15"); },
         "name no binding at s15"},
        {"ConstantBufferOutsideBindings",
         [](const std::string& t) { return bindingMoved(t, "^dcl_constantbuffer ([Cc][Bb][0-9]+)\\[[0-9]+\\],", "cb13"); },
         "name no binding at cb13"},
        {"UavOutsideBindings",
         [](const std::string& t) { return bindingMoved(t, "^dcl_uav_\\w+(?: \\([^)]*\\))? (u[0-9]+)\\b", "u60"); },
         "name no binding at u60"},
        {"RangeOutsideBindings",
         [](const std::string& t) { return bindingMoved(t, "^dcl_\\w+ .*\\b(T[0-9]+)\\[[0-9]+:", "T9"); },
         "name no range T9"},
        {"RangeInAnotherSpace",
         [](const std::string& t) -> std::optional<std::string> {
             if (t.find("\n// Resource Bindings:") == std::string::npos) return std::nullopt;
             return changeFirstLine(
                 t, [](const std::string& l) { return l.rfind("dcl_", 0) == 0 && l.find("], space=0") != std::string::npos; },
                 [](const std::string& l) -> std::optional<std::string> {
                     // Only the space changes in the declaration; the id and bounds stay as they
                     // are, so the disagreement with the binding is about the space alone.
                     return std::regex_replace(l, std::regex("space=0"), "space=5");
                 });
         },
         "in space 5, but its binding"},
        {"RangeIdUndeclared",
         [](const std::string& t) { return removeDeclarationOfUsed(t, "^dcl_resource_\\w+ .*(T[0-9]+)\\[[0-9]+:", "\\["); },
         "is not declared by a dcl_resource"},
        {"RangedRegisterOutsideRange",
         [](const std::string& t) {
             return rangedIndexChanged(
                 t, "^dcl_\\w+ .*([TSU][0-9]+)\\[([0-9]+):([0-9]+)\\]",
                 [](const std::smatch& d) { return "([ ,]" + d[1].str() + "\\[)([0-9]+)\\]"; },
                 [](const std::smatch& d) { return std::to_string(std::stoul(d[3].str()) + 1); });
         },
         "is outside its range"},
        {"RangedBufferPastItsSize",
         [](const std::string& t) {
             return rangedIndexChanged(
                 t, "^dcl_constantbuffer (CB[0-9]+)\\[[0-9]+:[0-9]+\\]\\[([0-9]+)\\], immediateIndexed",
                 [](const std::smatch& d) { return "([ ,]" + d[1].str() + "\\[[0-9]+\\]\\[)([0-9]+)\\]"; },
                 [](const std::smatch& d) { return d[2].str(); });
         },
         "is past the end of CB"},
        {"HullPhaseOutOfOrder",
         [](const std::string& t) -> std::optional<std::string> {
             if (!programIs(t, "hs_")) return std::nullopt;
             // The added line follows the first fork phase, so the order is wrong whatever phases
             // the shader had before it.
             return changeFirstLine(
                 t, [](const std::string& l) { return trimmed(l) == "hs_fork_phase"; },
                 [](const std::string& l) -> std::optional<std::string> { return trimmed(l) + "\nhs_control_point_phase"; });
         },
         "hs_control_point_phase after the hs_fork_phase"},
    };
}

}  // namespace tpfasm::testing

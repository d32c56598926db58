// Faults put into real shader texts for the validator's tests: each
// mutation makes one fault (a register used but not declared, an index
// past a declared size, a block left open, a register outside the
// container's signature) and names a part of the error it must give.
// A mutation that does not apply to a text gives nullopt.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "check/diagnostic.h"

namespace tpfasm::testing {

struct TextMutation {
    const char* name;
    std::function<std::optional<std::string>(const std::string&)> apply;
    // A part of the error the fault must give; "a|b": either. (A block
    // left open is told at its opening line.)
    const char* message;
};

// True when `message` holds one of the parts of `expected`.
inline bool messageMatches(const std::string& message, const std::string& expected) {
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = expected.find('|', start);
        if (message.find(expected.substr(start, bar == std::string::npos ? std::string::npos : bar - start)) !=
            std::string::npos)
            return true;
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}

// The diagnostics as "LINE:COLUMN: message" lines, for failure messages.
inline std::string listedDiagnostics(const std::vector<Diagnostic>& diagnostics) {
    std::string out;
    for (const Diagnostic& d : diagnostics) out += "\n  " + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message;
    return out;
}

// The first error whose message matches `expected` (as messageMatches
// reads it), or nullptr.
inline const Diagnostic* firstErrorMatching(const std::vector<Diagnostic>& diagnostics, const std::string& expected) {
    for (const Diagnostic& d : diagnostics) {
        if (d.severity == Severity::error && messageMatches(d.message, expected)) return &d;
    }
    return nullptr;
}

inline std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

inline std::string trimmed(const std::string& line) {
    const std::size_t a = line.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return line.substr(a, line.find_last_not_of(' ') - a + 1);
}

// The first line (after the shader-model line) that `match` accepts,
// changed by `change` (nullopt: the line goes); nullopt when none matches.
inline std::optional<std::string> changeFirstLine(const std::string& text,
                                                  const std::function<bool(const std::string&)>& match,
                                                  const std::function<std::optional<std::string>(const std::string&)>& change) {
    std::vector<std::string> lines = textLines(text);
    bool program = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (!program) {
            program = line.size() >= 6 && line[2] == '_' && line.find("s_") == 1 && line.find("//") != 0;
            continue;
        }
        if (!match(line)) continue;
        if (auto changed = change(line)) {
            lines[i] = *changed;
        } else {
            lines.erase(lines.begin() + std::ptrdiff_t(i));
        }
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
        const std::string reg = m[1];
        const std::regex use("[ ,|-]" + reg + "[" + after + "]");
        bool used = false;
        for (const std::string& other : textLines(text)) {
            if (other != line && other.rfind("dcl_", 0) != 0 && std::regex_search(other, use)) used = true;
        }
        if (!used) continue;
        return changeFirstLine(text, [&](const std::string& l) { return l == line; },
                               [](const std::string&) { return std::nullopt; });
    }
    return std::nullopt;
}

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
    if (text.find(declaration + " " + old + ".") == std::string::npos &&
        text.find(declaration + " linear " + old + ".") == std::string::npos)
        return std::nullopt;
    if (std::regex_search(text, std::regex("[ ,]" + renamed + "[.,]"))) return std::nullopt;
    std::vector<std::string> lines = textLines(text);
    bool program = false;
    const std::regex word("([ ,|\\-\\[])" + old + "([.,\\]]|$)");
    for (std::string& line : lines) {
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
    const std::regex row("^// \\S+\\s+\\d+\\s+([xyzw ]+?)\\s+(\\d+)\\s+\\S+\\s+\\S+");
    std::smatch m;
    for (const std::string& line : textLines(text)) {
        if (line == "// Input signature:") table = true;
        else if (table && (line.empty() || line[0] != '/' || line.find("signature:") != std::string::npos)) break;
        else if (table && std::regex_search(line, m, row)) given[m[2]] += m[1];
    }
    for (const auto& [reg, components] : given) {
        if (components.find_first_not_of(" ") == std::string::npos || components.size() >= 4) continue;
        const std::regex declaration("^dcl_input(?:_ps)? (?:linear )?v" + reg + "\\.[xyzw]+$");
        auto widened = changeFirstLine(
            text, [&](const std::string& l) { return std::regex_search(l, declaration); },
            [](const std::string& l) -> std::optional<std::string> { return l.substr(0, l.rfind('.')) + ".xyzw"; });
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
        const std::regex pattern(use(d));
        const std::string value = index(d);
        auto changed = changeFirstLine(
            text, [&](const std::string& l) { return l.rfind("dcl_", 0) != 0 && std::regex_search(l, pattern); },
            [&](const std::string& l) -> std::optional<std::string> {
                return std::regex_replace(l, pattern, "$01" + value + "]", std::regex_constants::format_first_only);
            });
        if (changed) return changed;
    }
    return std::nullopt;
}

inline std::vector<TextMutation> textMutations() {
    auto lineIs = [](const char* what) {
        return [what](const std::string& line) { return trimmed(line) == what; };
    };
    auto removed = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    return {
        {"TempsTooFew",
         [](const std::string& t) {
             return changeFirstLine(
                 t, [](const std::string& l) { return l.rfind("dcl_temps ", 0) == 0 && l != "dcl_temps 0"; },
                 [](const std::string& l) -> std::optional<std::string> {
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
             const std::regex use("cb" + slot + "\\[[0-9]+\\]\\.");
             return changeFirstLine(
                 t, [&](const std::string& l) { return std::regex_search(l, use); },
                 [&](const std::string& l) -> std::optional<std::string> {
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
             const std::regex use(reg + "\\[([1-9][0-9]*)\\]\\.");
             std::smatch u;
             if (!std::regex_search(t, u, use)) return std::nullopt;
             const std::string index = u[1];
             return changeFirstLine(
                 t, [&](const std::string& l) { return l.rfind("dcl_indexableTemp " + reg + "[", 0) == 0; },
                 [&](const std::string& l) -> std::optional<std::string> {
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
             return changeFirstLine(
                 t, [](const std::string& l) { return trimmed(l).rfind("if_", 0) == 0; }, removed);
         },
         "without an open if"},
        {"CaseOutsideSwitch",
         [=](const std::string& t) {
             return changeFirstLine(t, [](const std::string& l) { return trimmed(l).rfind("switch ", 0) == 0; }, removed);
         },
         "outside a switch"},
        {"PhaseInAnotherProgram",
         [](const std::string& t) -> std::optional<std::string> {
             if (programIs(t, "hs_")) return std::nullopt;
             return changeFirstLine(
                 t, [](const std::string& l) { return trimmed(l) == "ret"; },
                 [](const std::string& l) -> std::optional<std::string> { return "hs_fork_phase\n" + l; });
         },
         "outside a hull shader"},
        {"BlockOpenAcrossHullPhase",
         [=](const std::string& t) -> std::optional<std::string> {
             if (!programIs(t, "hs_") || t.find("\nhs_fork_phase") == std::string::npos) return std::nullopt;
             return changeFirstLine(t, lineIs("endif"), removed);
         },
         "is never closed: expected endif before"},
        {"OutputNotInSignature",
         [](const std::string& t) -> std::optional<std::string> {
             if (!programIs(t, "ps_") && !programIs(t, "vs_")) return std::nullopt;
             return renameRegister(t, "o0", "o7", "dcl_output");
         },
         "not in the container's output signature"},
        {"InputNotInSignature",
         [](const std::string& t) -> std::optional<std::string> {
             if (!programIs(t, "vs_")) return std::nullopt;
             return renameRegister(t, "v0", "v15", "dcl_input");
         },
         "not in the container's input signature"},
        {"InputComponentsNotInSignature", widenInputPastSignature, "signature gives register"},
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
             return changeFirstLine(
                 t, [](const std::string& l) { return trimmed(l) == "hs_fork_phase"; },
                 [](const std::string& l) -> std::optional<std::string> { return trimmed(l) + "\nhs_control_point_phase"; });
         },
         "hs_control_point_phase after the hs_fork_phase"},
    };
}

}  // namespace tpfasm::testing

// Reading and rewriting lines of a shader listing, as the runtime test's
// edits and bindings need them: a line's name and operands, the register an
// operand names, its component letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tpfasm::runtime {

struct ListingLine {
    std::string name;                   // "mul", "dcl_output", "mov_sat"; empty for a blank or comment
    std::vector<std::string> operands;  // split at the commas outside brackets and parentheses
};

// The name and operands of one listing line (leading blanks and a trailing
// comment aside).
ListingLine readListingLine(std::string_view line);

// The line written back: name, a blank, operands joined by ", ".
std::string writeListingLine(const ListingLine& line);

// The lines of a text, without their line feeds.
std::vector<std::string> textLines(std::string_view text);
std::string joinLines(const std::vector<std::string>& lines);

// True for a declaration, the shader-model line, a level-9 line or a
// blank or comment line: lines that are not instructions of the program.
bool isInstruction(const ListingLine& line);

// The operand's register as type letters and number: "o3.xy" gives "o" and
// 3, "cb0[2].x" gives "cb" and 0; false for anything else (a literal, an
// indexed output, a name such as oDepth).
bool operandRegister(std::string_view operand, std::string& type, std::uint32_t& number);

// The component letters after the operand's last dot that lies outside
// brackets, as a mask (x=1, y=2, z=4, w=8); 15 when it has none.
std::uint32_t operandMask(std::string_view operand);

// The operand with its register's type and number replaced (its
// modifiers, index and components kept).
std::string renameRegister(std::string_view operand, std::string_view type, std::uint32_t number);

// The name without the saturate suffix ("mad_sat" -> "mad").
std::string_view baseName(std::string_view name);

// Flow control: +1 for a line opening a block, -1 for one closing it, 0 else
// ("else" and "case" neither).
int nestingStep(std::string_view name);

// A float literal as the listing prints it ("0.375000").
std::string floatText(float value);

}  // namespace tpfasm::runtime

// Signature tables: input, output and patch-constant elements with
// positional masks, system values, formats and the Used column.
#pragma once

#include <string>

#include "disassembler/text_out.h"
#include <vector>

#include "disassembler/reflection_signature.h"

namespace tpfasm::header {

struct SignatureStyle {
    bool isOutput = false;         // Used is Mask minus the never-written components
    bool pixelShader = false;      // outputs name their system value by semantic
    bool narrowFormat = false;     // Format column 6 wide (older releases)
};

// Column header, rule and rows; an empty signature prints "// no Input" or
// "// no Output" after the rule.
void printSignature(const std::vector<SignatureElement>& elements, const SignatureStyle& style,
                    disasm::TextOut& out);

// The same appended to a string.
inline void printSignature(const std::vector<SignatureElement>& elements, const SignatureStyle& style,
                           std::string& out) {
    disasm::TextOut text(out);
    printSignature(elements, style, text);
}

}  // namespace tpfasm::header

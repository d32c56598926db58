// The signature chunks: ISGN, OSGN and PCSG, OSG5 whose elements begin
// with a stream, and ISG1, OSG1 and PSG1 whose elements add the minimum
// precision. A count and the offset of the first element (always 8), the
// elements, then their names in element order, each stored once, the
// chunk padded to a word. One layout table serves the reader of the
// listing's header and the writer of chunks built from it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "format/fields.h"

namespace tpfasm::format {

// The three tables: patch constants (a hull shader's outputs, a domain
// shader's inputs), inputs and outputs.
enum class SignatureRole { patch, input, output };

struct SignatureElement {
    std::uint32_t stream = 0;
    std::string_view name;
    std::uint32_t semanticIndex = 0;
    std::uint32_t systemValue = 0;    // SignatureSystemValue
    std::uint32_t componentType = 0;  // SignatureComponentType
    std::uint32_t registerIndex = 0;
    std::uint8_t mask = 0;
    // Inputs: the components the program reads. Outputs: those it never
    // writes, out of all four (not only the mask's).
    std::uint8_t readWriteMask = 0;
    std::uint32_t minPrecision = 0;   // SignatureMinPrecision
};

// What one signature tag stores per element.
struct SignatureLayout {
    std::uint32_t tag;
    std::uint32_t elementSize;
    bool stream;        // a stream word before the name
    bool minPrecision;  // a minimum-precision word after the masks
};

inline constexpr SignatureLayout signatureLayouts[] = {
    {tagIsgn, 24, false, false}, {tagOsgn, 24, false, false}, {tagPcsg, 24, false, false},
    {tagOsg5, 28, true, false},  {tagIsg1, 32, true, true},   {tagOsg1, 32, true, true},
    {tagPsg1, 32, true, true},
};

constexpr const SignatureLayout* signatureLayoutOf(std::uint32_t tag) {
    for (const SignatureLayout& layout : signatureLayouts) {
        if (layout.tag == tag) return &layout;
    }
    return nullptr;
}

// Where the elements start: after the count and this offset word.
constexpr std::uint32_t signatureFirstElement = 8;

// The word fields of an element, at their byte offsets after the stream
// word (when the layout has one). The name's offset is word 0, the masks
// the two bytes at 20 (then two zero bytes), the minimum precision the
// word at 24.
struct SignatureWordField {
    std::uint32_t offset;
    std::uint32_t SignatureElement::*field;
};

inline constexpr SignatureWordField signatureWordFields[] = {
    {4, &SignatureElement::semanticIndex},
    {8, &SignatureElement::systemValue},
    {12, &SignatureElement::componentType},
    {16, &SignatureElement::registerIndex},
};
constexpr std::uint32_t signatureNameField = 0;
constexpr std::uint32_t signatureMaskField = 20;
constexpr std::uint32_t signatureReadWriteMaskField = 21;
constexpr std::uint32_t signatureMinPrecisionField = 24;

// The chunk's data (without its eight-byte chunk header).
std::vector<std::uint8_t> writeSignatureChunk(const SignatureLayout& layout,
                                              const std::vector<SignatureElement>& elements);

}  // namespace tpfasm::format

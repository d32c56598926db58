/*
 * Prints the tessellation tables of the comment header, turning numeric codes into words and
 * padding them to the widths of the dashed rules. Hull shaders get both tables, domain shaders the
 * first alone, and other programs nothing.
 */
#include "disassembler/header_tessellation.h"

#include <string_view>

#include "disassembler/header_text.h"
#include "format/declaration_values.h"
#include "format/reflection_values.h"

namespace tpfasm::header {

using disasm::TextOut;

namespace {

using namespace format;

std::string_view domainWord(std::uint32_t domain) {
    switch (domain) {
        case domainIsoline: return "Isoline";
        case domainTri: return "Triangle";
        case domainQuad: return "Quadrilateral";
        default: return "Undefined";
    }
}

// Its longest word, "Counter-Clockwise Triangles", has 27 characters and so fits the 30-wide
// column; a word longer than the column would be kept whole and push the next one right.
std::string_view outputPrimitiveWord(std::uint32_t primitive) {
    switch (primitive) {
        case outputPrimitivePoint: return "Point";
        case outputPrimitiveLine: return "Line";
        case outputPrimitiveTriangleCw: return "Clockwise Triangles";
        case outputPrimitiveTriangleCcw: return "Counter-Clockwise Triangles";
        default: return "Undefined";
    }
}

std::string_view partitioningWord(std::uint32_t partitioning) {
    switch (partitioning) {
        case partitioningInteger: return "Integer";
        case partitioningPow2: return "Pow2";
        case partitioningFractionalOdd: return "Odd Fractional";
        case partitioningFractionalEven: return "Even Fractional";
        default: return "Undefined";
    }
}

}  // namespace

void printTessellation(const ProgramFacts& program, TextOut& out) {
    const bool hull = program.programType == programHull;
    if (!hull && program.programType != programDomain) return;
    out.append("// Tessellation Domain   # of control points\n"
               "// -------------------- --------------------\n// ");
    appendLeft(out, domainWord(program.tessDomain), 20);
    out.push_back(' ');
    // A hull shader reports the control points it emits, a domain shader those it receives. The
    // count is right-justified: 3 prints as 19 blanks and the digit.
    appendRight(out, hull ? program.outputControlPoints : program.inputControlPoints, 20);
    out.append("\n//\n");
    if (!hull) return;
    out.append("// Tessellation Output Primitive  Partitioning Type \n"
               "// ------------------------------ ------------------\n// ");
    appendLeft(out, outputPrimitiveWord(program.tessOutputPrimitive), 30);
    out.push_back(' ');
    // Padding to 18 leaves trailing blanks on the row, as the heading above also ends in a blank.
    appendLeft(out, partitioningWord(program.tessPartitioning), 18);
    out.append("\n//\n");
}

}  // namespace tpfasm::header

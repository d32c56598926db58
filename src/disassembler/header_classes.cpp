/*
 * Prints up to three class-linkage tables in a fixed order: types, instances, then interface
 * slots. printClassLinkage skips a table whose list is empty, heading included, so a shader
 * without class linkage adds nothing. The column widths passed to the cells repeat the dash runs
 * in the headings, so a heading and its rows have to be changed together.
 */
#include "disassembler/header_classes.h"

#include "disassembler/header_text.h"

namespace tpfasm::header {

using disasm::TextOut;

namespace {

constexpr std::string_view slotRule = "// +----------+---------+---------------------------------------\n";

// Texture and sampler slots of an instance; 0xFFFF is none, shown "-".
Cell optionalCell(std::uint16_t value, std::size_t width) {
    return value == 0xFFFF ? Cell::rightText("-", width) : Cell::right(value, width);
}

// Values each left-justified in 5 columns; longer ones keep one blank.
template <typename Value>
void appendIdRow(TextOut& out, const std::vector<Value>& values) {
    // Twenty characters fit the digits of the largest unsigned 64-bit value. The buffer is reused
    // on each pass, so the text is appended before the next conversion.
    char buffer[20];
    for (Value v : values) {
        const std::string_view text = decimal(v, buffer);
        out.append(text);
        appendBlanks(out, text.size() < 5 ? 5 - text.size() : 1);
    }
    out.push_back('\n');
}

void printTypes(const ClassLinkage& linkage, TextOut& out) {
    out.append("// Available Class Types:\n//\n"
               "// Name                             ID CB Stride Texture Sampler\n"
               "// ------------------------------ ---- --------- ------- -------\n");
    // The ID is the type's position in the list, counted from 0 here and not read from the record,
    // so the order of linkage.types must be kept.
    std::uint32_t id = 0;
    for (const ClassType& t : linkage.types) {
        out.append("// ");
        appendCells(out, {Cell::leftText(t.name, 30), Cell::right(id++, 4), Cell::right(t.constantBufferStride, 9),
                          Cell::right(t.texture, 7), Cell::right(t.sampler, 7)});
        out.push_back('\n');
    }
    out.append("//\n");
}

void printInstances(const ClassLinkage& linkage, TextOut& out) {
    out.append("// Available Class Instances:\n//\n"
               "// Name                        Type CB CB Offset Texture Sampler\n"
               "// --------------------------- ---- -- --------- ------- -------\n");
    for (const ClassInstance& i : linkage.instances) {
        out.append("// ");
        appendCells(out, {Cell::leftText(i.name, 27), Cell::right(i.type, 4), Cell::right(i.constantBuffer, 2),
                          Cell::right(i.constantBufferOffset, 9), optionalCell(i.texture, 7),
                          optionalCell(i.sampler, 7)});
        out.push_back('\n');
    }
    out.append("//\n");
}

void printSlots(const ClassLinkage& linkage, TextOut& out) {
    out.append("// Interface slots, ");
    appendDecimal(out, linkage.slotTotal);
    out.append(" total:\n//\n//             Slots\n");
    out.append(slotRule);
    // Records hold only a count, so the slot numbers come from a running sum. Counts of 1, 3 and 2
    // print as "0", "1-3" and "4-5". The sum is 64 bits wide to leave room beyond 32-bit totals.
    std::uint64_t first = 0;
    for (const InterfaceSlotRecord& r : linkage.slots) {
        // Built as a separate string first because the whole range has to be padded as one cell.
        std::string slots;
        appendDecimal(slots, first);
        if (r.slotCount > 1) {
            slots.push_back('-');
            appendDecimal(slots, first + r.slotCount - 1);
        }
        first += r.slotCount;
        out.append("// | Type ID  |   ");
        // The three blanks before it and these 6 columns fill the 9 dashes of slotRule's second
        // column.
        appendLeft(out, slots, 6);
        out.push_back('|');
        appendIdRow(out, r.typeIds);
        out.append("// | Table ID |         |");
        appendIdRow(out, r.tableIds);
        // Closes this record and also serves as the top rule of the next, which is why the rule is
        // written only once before the loop.
        out.append(slotRule);
    }
}

}  // namespace

void printClassLinkage(const ClassLinkage& linkage, TextOut& out) {
    if (!linkage.types.empty()) printTypes(linkage, out);
    if (!linkage.instances.empty()) printInstances(linkage, out);
    if (!linkage.slots.empty()) printSlots(linkage, out);
}

}  // namespace tpfasm::header

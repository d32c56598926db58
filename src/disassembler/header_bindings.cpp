/*
 * Turns resource bindings into the rows of a commented text table. printBindings writes one of
 * three headings, then builds the format and dimension words of each binding with small helpers
 * and pads them into fixed-width cells. The last columns depend on the mode: range ID, register
 * and count; bare slot and count; or prefixed register and count. Cell widths must agree with the
 * dashes of the chosen heading, since both are written out by hand.
 */
#include "disassembler/header_bindings.h"

#include <string_view>

#include "disassembler/header_text.h"
#include "format/declaration_values.h"
#include "format/operand_types.h"
#include "format/register_names.h"
#include "format/rdef_words.h"
#include "format/reflection_values.h"

namespace tpfasm::header {

using disasm::TextOut;

namespace {

using namespace format;

std::string_view kindWord(const ReflectionBinding& b) {
    // The comparison flag takes part in the lookup along with the kind. A kind without a row still
    // shows as UAV when its register type says so, and as unknown otherwise.
    if (const BindingKindWords* row = bindingKindRow(b.kind, (b.flags & bindFlagComparisonSampler) != 0)) return row->type;
    return bindingRegisterType(b.kind) == operandUnorderedAccessView ? "UAV" : "unknown";
}

void appendFormat(const ReflectionBinding& b, std::string& word) {
    switch (b.kind) {
        case bindTexture:
        case bindUavTyped: {
            word.append(keywordText(bindingReturnTypeWords, b.returnType));
            // The two-bit field holds the component count less one: 0 means one component and adds
            // no digit, while 3 appends 4 to the return type word.
            const std::uint32_t components = ((b.flags >> bindFlagComponentsShift) & 3) + 1;
            if (components > 1) word.push_back(char('0' + components));
            return;
        }
        default:
            // A row whose format is empty ends at NA, just like a kind with no row.
            if (const BindingKindWords* row = bindingKindRow(b.kind); row && !row->format.empty()) {
                word.append(row->format);
                return;
            }
            word.append("NA");
            return;
    }
}

void appendDimension(const ReflectionBinding& b, std::string& word) {
    switch (b.kind) {
        case bindStructured:
        case bindByteAddress:
        case bindUavStructured:
        case bindUavByteAddress:
        case bindUavAppendStructured:
        case bindUavConsumeStructured:
        case bindUavStructuredWithCounter: word.append(keywordText(bindingAccessWords, b.kind)); return;
        case bindTexture:
        case bindUavTyped:
            word.append(keywordText(bindingViewWords, b.dimension, "NA"));
            // Multisampled views show their sample count when the
            // container records one.
            if ((b.dimension == viewTexture2DMS || b.dimension == viewTexture2DMSArray) &&
                b.samples != 0 && b.samples != 0xFFFFFFFFu) {
                // Both 0 and 0xFFFFFFFF stand for no recorded count, and the view word then stays
                // without a number.
                appendDecimal(word, b.samples);
            }
            return;
        default: word.append("NA"); return;
    }
}

// Shader model 5.1: the range ID the program uses ("T0"), the register
// with its space when that is not 0 ("t3,space1"), and the count, which
// is 0 for a range without end.
void appendRangedColumns(const ReflectionBinding& b, TextOut& out) {
    std::string id(rangedRegisterPrefix(bindingRegisterType(b.kind)));
    appendDecimal(id, b.rangeId);
    std::string bind(registerPrefix(bindingRegisterType(b.kind)));
    appendDecimal(bind, b.bindPoint);
    if (b.space != 0) {
        bind.append(",space");
        appendDecimal(bind, b.space);
    }
    appendCells(out, {Cell::rightText(id, 7), Cell::rightText(bind, 14)});
    out.push_back(' ');
    if (b.bindCount == 0) appendRight(out, bindCountUnbounded, 6);
    else appendRight(out, b.bindCount, 6);
    out.push_back(' ');
}

}  // namespace

void printBindings(const std::vector<ReflectionBinding>& bindings, bool slotColumns, bool ranged,
                   TextOut& out) {
    // ranged is tested first and wins when slotColumns is also set; the row loop below tests in
    // the same order, which keeps heading and cells matched.
    if (ranged) {
        out.append("// Name                                 Type  Format         Dim      ID      HLSL Bind  Count\n"
                   "// ------------------------------ ---------- ------- ----------- ------- -------------- ------\n");
    } else if (slotColumns) {
        out.append("// Name                                 Type  Format         Dim Slot Elements\n"
                   "// ------------------------------ ---------- ------- ----------- ---- --------\n");
    } else {
        out.append("// Name                                 Type  Format         Dim      HLSL Bind  Count\n"
                   "// ------------------------------ ---------- ------- ----------- -------------- ------\n");
    }
    // Kept outside the loop so that their storage can be reused; each must be cleared before a row
    // appends to it, or it would carry the previous row's text.
    std::string format, dimension, bind;
    for (const ReflectionBinding& b : bindings) {
        format.clear();
        appendFormat(b, format);
        dimension.clear();
        appendDimension(b, dimension);
        out.append("// ");
        appendCells(out, {Cell::leftText(b.name, 30), Cell::rightText(kindWord(b), 10), Cell::rightText(format, 7),
                          Cell::rightText(dimension, 11)});
        out.push_back(' ');
        if (ranged) {
            appendRangedColumns(b, out);
        } else if (slotColumns) {
            // The slot form prints the bare bind point without a register letter and, unlike the
            // other two forms, adds no blank after the count.
            appendCells(out, {Cell::right(b.bindPoint, 4), Cell::right(b.bindCount, 8)});
        } else {
            bind.clear();
            bind.append(registerPrefix(bindingRegisterType(b.kind)));
            appendDecimal(bind, b.bindPoint);
            appendCells(out, {Cell::rightText(bind, 14), Cell::right(b.bindCount, 6)});
            out.push_back(' ');
        }
        out.push_back('\n');
    }
}

}  // namespace tpfasm::header

/*
 * Prints a shader signature as a table, one row per element. printSignature picks a heading, scans
 * the elements once to see whether streams are in use, then writes each row directly into room
 * reserved from the output, moving one pointer from column to column until endWrite receives it.
 * Elements without a register show words in place of mask letters and register number.
 */
#include "disassembler/header_signatures.h"

#include <string_view>

#include "disassembler/header_text.h"
#include "format/reflection_values.h"
#include "format/signature_words.h"
#include "format/operand_types.h"

namespace tpfasm::header {

using disasm::TextOut;

namespace {

using namespace format;

// Each component letter in its own column, blanks for absent ones.
char* writePositionalMask(char* to, std::uint32_t mask) {
    for (int k = 0; k < 4; ++k) to[k] = (mask >> k) & 1 ? componentLetters[k] : ' ';
    return to + 4;
}

using disasm::copyText;
using disasm::padBlanks;

}  // namespace

void printSignature(const std::vector<SignatureElement>& elements, const SignatureStyle& style,
                    TextOut& out) {
    if (style.narrowFormat) {
        out.append("// Name                 Index   Mask Register SysValue Format   Used\n"
                   "// -------------------- ----- ------ -------- -------- ------ ------\n");
    } else {
        out.append("// Name                 Index   Mask Register SysValue  Format   Used\n"
                   "// -------------------- ----- ------ -------- -------- ------- ------\n");
    }
    if (elements.empty()) {
        out.append(style.isOutput ? "// no Output\n" : "// no Input\n");
        return;
    }
    bool streams = false;
    // One element on a non-zero stream is enough to give every row a stream prefix, including m0:
    // on the rows of stream 0.
    for (const SignatureElement& e : elements) streams = streams || e.stream != 0;

    for (const SignatureElement& e : elements) {
        std::uint32_t systemValue = e.systemValue;
        std::string_view registerName;
        // An undefined system value of a pixel output is looked up by semantic name. registerName
        // stays empty when nothing matches, and is shown only for elements without a register.
        if (style.isOutput && style.pixelShader && systemValue == signatureUndefined) {
            if (const PixelOutputWord* p = pixelOutputOf(e.name)) {
                systemValue = p->systemValue;
                registerName = p->registerName;
            }
        }
        const bool noRegister = e.registerIndex == signatureNoRegister;
        // For outputs the stored mask marks components that are not written, so it is inverted:
        // mask 0xF with 0xC stored leaves 0x3 used. For inputs it marks the used ones directly.
        const std::uint32_t used =
            style.isOutput ? (e.mask & ~e.readWriteMask & 0xF) : (e.readWriteMask & 0xF);

        // The row in place: its columns besides the name take at most 90
        // characters, and each may pad 32 past its end.
        char* p = out.beginWrite(e.name.size() + 160);
        p = copyText(p, "// ");
        char* const nameStart = p;
        if (streams) {
            *p++ = 'm';
            char buffer[20];
            p = copyText(p, decimal(e.stream, buffer));
            *p++ = ':';
        }
        p = copyText(p, e.name);
        // Counted from nameStart so that the stream prefix shares the 20 columns with the name.
        p = padBlanks(p, std::size_t(p - nameStart), 20);
        *p++ = ' ';
        p = writeRight(p, e.semanticIndex, 5);
        p = copyText(p, "   ");
        p = noRegister ? writeRight(p, signatureNoMaskWord, 4) : writePositionalMask(p, e.mask);
        *p++ = ' ';
        p = noRegister ? writeRight(p, registerName, 8) : writeRight(p, e.registerIndex, 8);
        *p++ = ' ';
        p = writeRight(p, keywordText(signatureSystemValueWords, systemValue), 8);
        *p++ = ' ';
        p = writeRight(p, signatureFormatText(e.componentType, e.minPrecision), style.narrowFormat ? 6 : 7);
        p = copyText(p, "   ");
        p = noRegister ? writeRight(p, used != 0 ? signatureUsedWord : signatureUnusedWord, 4) : writePositionalMask(p, used);
        *p++ = '\n';
        out.endWrite(p);
    }
}

}  // namespace tpfasm::header

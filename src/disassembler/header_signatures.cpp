/*
 * Prints an input or output signature as a table with one row per element, in the order given.
 * printSignature picks the heading, fills in what pixel-shader outputs leave unstored, and writes
 * each row directly into space reserved in the output. The word functions turn stored codes into
 * column text and answer "unknown" for codes they do not list. Each cell has a fixed width
 * matching the heading's dashes, so a change to either side needs the other changed too.
 */
#include "disassembler/header_signatures.h"

#include <string_view>

#include "disassembler/header_text.h"
#include "format/reflection_values.h"

namespace tpfasm::header {

using disasm::TextOut;

namespace {

using namespace format;

std::string_view systemValueWord(std::uint32_t value) {
    switch (value) {
        case signatureUndefined: return "NONE";
        case signaturePosition: return "POS";
        case signatureClipDistance: return "CLIPDST";
        case signatureCullDistance: return "CULLDST";
        case signatureRenderTargetArrayIndex: return "RTINDEX";
        case signatureViewportArrayIndex: return "VPINDEX";
        case signatureVertexId: return "VERTID";
        case signaturePrimitiveId: return "PRIMID";
        case signatureInstanceId: return "INSTID";
        case signatureIsFrontFace: return "FFACE";
        case signatureSampleIndex: return "SAMPLE";
        case signatureQuadEdgeTessFactor: return "QUADEDGE";
        case signatureQuadInsideTessFactor: return "QUADINT";
        case signatureTriEdgeTessFactor: return "TRIEDGE";
        case signatureTriInsideTessFactor: return "TRIINT";
        case signatureLineDetailTessFactor: return "LINEDET";
        case signatureLineDensityTessFactor: return "LINEDEN";
        case signatureTarget: return "TARGET";
        case signatureDepth: return "DEPTH";
        case signatureCoverage: return "COVERAGE";
        case signatureDepthGreaterEqual: return "DEPTHGE";
        case signatureDepthLessEqual: return "DEPTHLE";
        case signatureStencilRef: return "STENCILREF";
        case signatureInnerCoverage: return "INNERCOV";
        default: return "unknown";
    }
}

// Folds only the letters a to z, by subtracting 32 ('a' is 97, 'A' is 65), so the result does not
// depend on the locale. Sizes are compared first, which also keeps the index valid for both
// strings. "SV_Target" matches "SV_TARGET".
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        char x = a[k], y = b[k];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Pixel-shader outputs store no system value; the semantic names it, and
// the ones without a register name their output register too.
struct PixelOutput {
    std::string_view semantic;
    std::uint32_t systemValue;
    std::string_view registerName;
};

constexpr PixelOutput pixelOutputs[] = {
    {"SV_TARGET", signatureTarget, ""},
    {"SV_DEPTH", signatureDepth, "oDepth"},
    {"SV_DEPTHGREATEREQUAL", signatureDepthGreaterEqual, "oDepthGE"},
    {"SV_DEPTHLESSEQUAL", signatureDepthLessEqual, "oDepthLE"},
    {"SV_COVERAGE", signatureCoverage, "oMask"},
    {"SV_STENCILREF", signatureStencilRef, "oStencilRef"},
};

// Returns a pointer into the constant table, valid for the life of the program, or null when the
// semantic is not listed. The semantic index plays no part, so targets 0 to 7 share one entry.
const PixelOutput* pixelOutputOf(std::string_view name) {
    for (const PixelOutput& p : pixelOutputs) {
        if (equalsIgnoringCase(name, p.semantic)) return &p;
    }
    return nullptr;
}

// A minimum precision takes priority: a float32 element marked Float16 shows "min16f". Only when
// no listed precision applies does the component type decide.
std::string_view formatWord(const SignatureElement& e) {
    switch (e.minPrecision) {
        case minPrecisionFloat16: return "min16f";
        case minPrecisionFloat2_8: return "min2_8f";
        case minPrecisionSint16: return "min16i";
        case minPrecisionUint16: return "min16u";
        case minPrecisionAny16: return "any16";
        case minPrecisionAny10: return "any10";
        default: break;
    }
    switch (e.componentType) {
        case componentUint32: return "uint";
        case componentSint32: return "int";
        case componentFloat32: return "float";
        default: return "unknown";
    }
}

// Each component letter in its own column, blanks for absent ones.
char* writePositionalMask(char* to, std::uint32_t mask) {
    static constexpr char letters[] = "xyzw";
    // A mask of 0101 in binary gives "x z ". Exactly four characters are written whatever the
    // mask, and bits above the lowest four are ignored.
    for (int k = 0; k < 4; ++k) to[k] = (mask >> k) & 1 ? letters[k] : ' ';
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
    // The heading is already written at this point, so an empty signature still shows its columns
    // above the "no Output" or "no Input" line.
    if (elements.empty()) {
        out.append(style.isOutput ? "// no Output\n" : "// no Input\n");
        return;
    }
    // One element on a nonzero stream gives every row an "m<stream>:" prefix, including those on
    // stream 0. That is why the whole list is scanned before the first row is written.
    bool streams = false;
    for (const SignatureElement& e : elements) streams = streams || e.stream != 0;

    for (const SignatureElement& e : elements) {
        std::uint32_t systemValue = e.systemValue;
        std::string_view registerName;
        // The lookup runs only for pixel-shader outputs whose stored value is undefined; a stored
        // system value is kept. A semantic that is not found stays "NONE" and, without a register,
        // leaves the register column blank.
        if (style.isOutput && style.pixelShader && systemValue == signatureUndefined) {
            if (const PixelOutput* p = pixelOutputOf(e.name)) {
                systemValue = p->systemValue;
                registerName = p->registerName;
            }
        }
        const bool noRegister = e.registerIndex == signatureNoRegister;
        // For outputs the read-write mask holds the components to leave out: mask 1111 with
        // read-write 1000 gives 0111, shown as "xyz ". For inputs the same field lists the
        // components that are used, so it is taken directly.
        const std::uint32_t used =
            style.isOutput ? (e.mask & ~e.readWriteMask & 0xF) : (e.readWriteMask & 0xF);

        // The row in place: its columns besides the name take at most 90
        // characters, and each may pad 32 past its end.
        char* p = out.beginWrite(e.name.size() + 160);
        p = copyText(p, "// ");
        // Set before the stream prefix, so the prefix counts towards the 20 name columns:
        // "m0:TEXCOORD" takes 11 and is followed by 9 blanks.
        char* const nameStart = p;
        if (streams) {
            *p++ = 'm';
            char buffer[20];
            p = copyText(p, decimal(e.stream, buffer));
            *p++ = ':';
        }
        // The name is copied whole, not cut to its column, which is why its length was added to
        // the reserved size.
        p = copyText(p, e.name);
        p = padBlanks(p, std::size_t(p - nameStart), 20);
        *p++ = ' ';
        p = writeRight(p, e.semanticIndex, 5);
        p = copyText(p, "   ");
        // " N/A" is four characters, the same as a positional mask, so the columns after it stay
        // aligned; " YES" and "  NO" in the last column do the same.
        p = noRegister ? copyText(p, " N/A") : writePositionalMask(p, e.mask);
        *p++ = ' ';
        // Elements without a register show the name found in the pixel-output table, such as
        // "oDepth", in place of a number.
        p = noRegister ? writeRight(p, registerName, 8) : writeRight(p, e.registerIndex, 8);
        *p++ = ' ';
        p = writeRight(p, systemValueWord(systemValue), 8);
        *p++ = ' ';
        p = writeRight(p, formatWord(e), style.narrowFormat ? 6 : 7);
        p = copyText(p, "   ");
        p = noRegister ? copyText(p, used != 0 ? " YES" : "  NO") : writePositionalMask(p, used);
        *p++ = '\n';
        // p must point just past the line break here, since it marks where the row ends within the
        // reserved space.
        out.endWrite(p);
    }
}

}  // namespace tpfasm::header

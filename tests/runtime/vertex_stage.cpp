/*
 * Builds a vertex shader that feeds a given pixel shader, and supplies signature chunks for a
 * container that lacks them. vertexShaderFor writes the program as listing text with
 * vertexShaderText, wraps matching signatures around a placeholder program and has the assembler
 * put the real one in its place. The text and the signatures both get their outputs from
 * outputsFor, which keeps registers and masks in agreement. The shader needs no vertex buffer:
 * three vertices, told apart by their id, form one triangle that covers the screen. withSignatures
 * works separately, from the declarations in a listing.
 */
#include "vertex_stage.h"

#include <algorithm>

#include "format/fields.h"
#include "format/reflection_values.h"
#include "shader_text.h"
#include "tpfasm/tpfasm.h"

namespace tpfasm::runtime {

namespace {

using namespace format;

// Values the pixel shader sees in the registers the rasterizer fills.
bool rasterizerMade(const SignatureEntry& e) {
    return e.systemValue == signatureIsFrontFace || e.systemValue == signatureSampleIndex ||
           e.systemValue == signaturePrimitiveId;
}

std::string maskText(std::uint8_t mask) {
    std::string s;
    for (int c = 0; c < 4; ++c) {
        if (mask & (1 << c)) s += "xyzw"[c];
    }
    return s;
}

std::string literal(const float (&v)[4]) {
    return "l(" + floatText(v[0]) + ", " + floatText(v[1]) + ", " + floatText(v[2]) + ", " + floatText(v[3]) + ")";
}

// The vertex shader's outputs: the pixel shader's inputs less what the
// rasterizer makes, with a position when the pixel shader reads none.
std::vector<SignatureEntry> outputsFor(const std::vector<SignatureEntry>& pixelInputs) {
    std::vector<SignatureEntry> out;
    std::uint32_t free = 0;
    bool position = false;
    for (const SignatureEntry& e : pixelInputs) {
        if (rasterizerMade(e)) continue;
        out.push_back(e);
        // In an output signature this mask marks components that are never written; 0 says they
        // all are.
        out.back().readWriteMask = 0;
        if (e.systemValue == signaturePosition) {
            position = true;
            out.back().mask = 15;
        }
        // Ends up one past the highest register passed on: inputs in 0 and 2 put an added position
        // in 3.
        free = std::max(free, e.registerIndex + 1);
    }
    if (!position) out.push_back({"SV_Position", 0, signaturePosition, componentFloat32, free, 15, 0});
    return out;
}

}  // namespace

std::string vertexShaderText(const std::vector<SignatureEntry>& pixelInputs) {
    const std::vector<SignatureEntry> outputs = outputsFor(pixelInputs);
    std::string t = "vs_4_0\ndcl_input_sgv v0.x, vertex_id\n";
    for (const SignatureEntry& e : outputs) {
        const std::string reg = "o" + std::to_string(e.registerIndex) + "." + maskText(e.mask);
        t += e.systemValue == signaturePosition ? "dcl_output_siv " + reg + ", position\n" : "dcl_output " + reg + "\n";
    }
    t += "dcl_temps 2\n";
    // (u, v) = (0,0), (2,0), (0,2) for vertices 0, 1, 2: the screen is u, v in [0, 1].
    t += "ishl r0.x, v0.x, l(1)\nand r0.x, r0.x, l(2)\nand r0.y, v0.x, l(2)\nutof r0.xy, r0.xyxx\n";
    for (const SignatureEntry& e : outputs) {
        const std::string reg = "o" + std::to_string(e.registerIndex) + "." + maskText(e.mask);
        if (e.systemValue == signaturePosition) {
            // Maps (0,0), (2,0), (0,2) to (-1,1), (3,1), (-1,-3), a triangle that contains the
            // whole -1 to 1 square. Depth is 0.5 and w is 1 at each vertex, so the float outputs
            // vary linearly across the screen.
            t += "mad " + reg + ", r0.xyxx, l(2.000000, -2.000000, 0.000000, 0.000000), "
                 "l(-1.000000, 1.000000, 0.500000, 1.000000)\n";
        } else if (e.componentType == componentFloat32) {
            float a[4], b[4], c[4];
            for (int k = 0; k < 4; ++k) {
                // Numbers the components across registers so that neighbours get different
                // gradients. For register 1, component y, n is 5, a is 0.25, b is 0.75 - 0.0625 =
                // 0.6875 and c is 0.0625. The steps are multiples of a sixteenth, which six
                // printed decimals hold exactly.
                const std::uint32_t n = e.registerIndex * 4 + std::uint32_t(k);
                a[k] = 0.25f + 0.125f * float(n % 5);
                b[k] = 0.75f - 0.0625f * float((n * 3) % 7);
                c[k] = 0.0625f * float((n * 5) % 4);
            }
            // The output is u * a + c + v * b, done in two steps because one mad holds a single
            // product; r1 carries the first half.
            t += "mad r1.xyzw, r0.xxxx, " + literal(a) + ", " + literal(c) + "\n";
            t += "mad " + reg + ", r0.yyyy, " + literal(b) + ", r1.xyzw\n";
        } else {
            const std::uint32_t n = e.registerIndex;
            // The value does not depend on the vertex, so it does not matter which one supplies
            // it: register 4 gives 2, 0, 2, 1.
            t += "mov " + reg + ", l(" + std::to_string(n % 3 + 1) + ", " + std::to_string(n % 2) + ", 2, 1)\n";
        }
    }
    t += "ret \n";
    return t;
}

std::optional<ByteBuffer> vertexShaderFor(const std::vector<SignatureEntry>& pixelInputs, std::string& error) {
    const std::vector<SignatureEntry> inputs{{"SV_VertexID", 0, signatureVertexId, componentUint32, 0, 1, 1}};
    // The template: signatures and a program of its version and length
    // words only, whose place the assembled program takes.
    ByteBuffer program(8, 0);
    writeLe32(program.data(), 0x00010040);  // vertex shader, model 4.0
    // The length counts 32-bit words, these two included: 8 bytes are 2.
    writeLe32(program.data() + 4, 2);
    const ByteBuffer shell = buildContainer({signatureChunk(tagIsgn, inputs),
                                             signatureChunk(tagOsgn, outputsFor(pixelInputs)),
                                             {tagShdr, program}});
    const std::string text = vertexShaderText(pixelInputs);
    api::AssembleResult built = api::assemble(text, shell, {"vertex.txt", "vertex template"});
    if (!built.ok) {
        error = built.diagnostics.empty() ? "does not assemble" : api::formatDiagnostic(built.diagnostics.front());
        return std::nullopt;
    }
    return std::move(built.container);
}

ByteBuffer withSignatures(const ByteBuffer& container, const std::string& text) {
    if (readElements(container, true) && readElements(container, false)) return container;
    std::vector<SignatureEntry> inputs, outputs;
    for (const std::string& raw : textLines(text)) {
        const ListingLine line = readListingLine(raw);
        std::string type;
        std::uint32_t n = 0;
        if (line.operands.empty() || !operandRegister(line.operands.front(), type, n)) {
            // "dcl_input_ps linear v1.xy": the mode comes first.
            if (line.operands.empty()) continue;
            const std::string& op = line.operands.front();
            const std::size_t blank = op.rfind(' ');
            if (blank == std::string::npos || !operandRegister(op.substr(blank + 1), type, n)) continue;
        }
        const std::string& first = line.operands.front();
        // rfind gives npos when there is no blank, and npos + 1 wraps to 0, so "o0.xyz" is taken
        // whole while "linear v1.xy" is cut to "v1.xy".
        const std::uint8_t mask = std::uint8_t(operandMask(first.substr(first.rfind(' ') + 1)));
        if (line.name == "dcl_input_ps" && type == "v") {
            inputs.push_back({"TEXCOORD", n, signatureUndefined, componentFloat32, n, mask, mask});
        } else if (line.name == "dcl_input_ps_siv" && type == "v") {
            inputs.push_back({"SV_Position", 0, signaturePosition, componentFloat32, n, mask, mask});
        } else if (line.name == "dcl_output" && type == "o") {
            // The last field marks the components not written: o0.xyz has mask 7, leaving 15 & ~7
            // = 8.
            outputs.push_back({"SV_Target", n, signatureTarget, componentFloat32, n, mask, std::uint8_t(15 & ~mask)});
        }
    }
    // When the chunks cannot be read, the result holds the two signatures alone.
    std::vector<Chunk> chunks = readChunks(container).value_or(std::vector<Chunk>{});
    chunks.insert(chunks.begin(), {signatureChunk(tagIsgn, inputs), signatureChunk(tagOsgn, outputs)});
    return buildContainer(chunks);
}

}  // namespace tpfasm::runtime

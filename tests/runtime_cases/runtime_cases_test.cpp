// The listing work of the runtime test, which needs no runtime: the vertex
// shader made for a pixel shader's inputs, the edits with a known effect
// and the bindings read from declarations, on the demo's shaders.
#include <gtest/gtest.h>

#include <tpfasm/tpfasm.h>

#include "container_chunks.h"
#include "edits.h"
#include "format/fields.h"
#include "format/reflection_values.h"
#include "listing_build.h"
#include "shader_interface.h"
#include "support/demo_shaders.h"
#include "vertex_stage.h"

namespace {

using namespace tpfasm;
using namespace tpfasm::runtime;
using tpfasm::testing::readDemoShader;
using tpfasm::testing::demoPixelShader;

// A path below DemoGame/, the form readDemoShader takes.
const char* const tintShader = "Mark/tint_ps.bin";
// The compute shader of the set: readInterface gives it stage 'c', and computeEdit works on it
// where the pixel shaders go to pixelEdits.
const char* const gradientShader = "ShaderCache/c04b6f1d9e28a753-00.bin";

// A refused disassembly is recorded with EXPECT because ASSERT cannot be used in a function that
// returns a value; the caller then goes on with whatever text came back.
std::string listing(const ByteBuffer& container) {
    const api::DisassembleResult text = api::disassemble(container);
    EXPECT_TRUE(text.ok) << text.error;
    return text.text;
}

// The edit assembles into a copy of the original through the checked path.
void expectAssembles(const Edit& edit, const ByteBuffer& original) {
    const api::AssembleResult built = api::assemble(edit.text, original, {"edit.txt", "original.bin"});
    // A failed build may bring no diagnostics, and front() on an empty list is undefined, hence
    // the check before it.
    EXPECT_TRUE(built.ok) << edit.kind << ":\n" << edit.text
                          << (built.diagnostics.empty() ? "" : api::formatDiagnostic(built.diagnostics.front()));
}

// Each input list goes through vertexShaderFor, and the output signature read back from the built
// container is matched entry by entry against the list.
TEST(RuntimeCases, VertexShaderOutputsAreThePixelShadersInputs) {
    using namespace format;
    // Two entries share register 1, one with mask 0x3 (xy) and one with 0xC (zw), so outputs have
    // to be packed the same way and not given a register each. The list also has an integer input,
    // a front-face flag and no position.
    const std::vector<SignatureEntry> packed{
        {"TEXCOORD", 0, signatureUndefined, componentFloat32, 1, 0x3, 0x3},
        {"TEXCOORD", 1, signatureUndefined, componentFloat32, 1, 0xC, 0xC},
        {"BLENDINDICES", 0, signatureUndefined, componentUint32, 2, 0x1, 0x1},
        {"SV_IsFrontFace", 0, signatureIsFrontFace, componentUint32, 3, 0x1, 0x1},
    };
    std::vector<std::vector<SignatureEntry>> cases{packed};
    for (const char* name : {demoPixelShader, tintShader}) {
        const ByteBuffer shader = readDemoShader(name);
        // The signatures are made from the listing's declarations first, since these shaders hold
        // a program alone and would have no elements to read. The flag true asks for the input
        // elements, false for the outputs.
        cases.push_back(*readElements(withSignatures(shader, listing(shader)), true));
    }
    for (const auto& inputs : cases) {
        std::string error;
        const auto vs = vertexShaderFor(inputs, error);
        // ASSERT, as the container is dereferenced below; a failure here ends the whole test, so
        // later input lists are not tried.
        ASSERT_TRUE(vs) << error << "\n" << vertexShaderText(inputs);
        EXPECT_EQ(api::verify(*vs).verdict, api::Verdict::identical);
        const auto outputs = readElements(*vs, false);
        ASSERT_TRUE(outputs);
        bool position = false;
        for (const SignatureEntry& in : inputs) {
            // The rasterizer produces the front-face flag, so no vertex output may carry it: for
            // this entry the search below must find nothing.
            const bool made = in.systemValue == signatureIsFrontFace;
            bool found = false;
            for (const SignatureEntry& out : *outputs) {
                // Masks must agree exactly, so TEXCOORD1 has to come back as 0xC and not as 0xF.
                // Position is the exception: it is expected with all four components (15) even if
                // the pixel shader reads fewer.
                found |= out.name == in.name && out.semanticIndex == in.semanticIndex &&
                         out.registerIndex == in.registerIndex && out.mask == (in.systemValue == signaturePosition ? 15 : in.mask);
            }
            EXPECT_EQ(found, !made) << in.name << in.semanticIndex;
        }
        // Looked for among the outputs on its own, because the inputs need not name a position
        // (the packed list does not) and the rasterizer needs one all the same.
        for (const SignatureEntry& out : *outputs) position |= out.systemValue == signaturePosition;
        EXPECT_TRUE(position);
    }
}

TEST(RuntimeCases, HalvingRedirectsEveryOutputAndMultipliesBeforeReturn) {
    const ByteBuffer original = readDemoShader(tintShader);
    const std::string text = listing(original);
    const Outputs outputs = writtenOutputs(text, {{0, true}});
    // 15 is the mask of all four components, so every one of o0 is due to be halved.
    EXPECT_EQ(outputs.written.at(0), 15u);
    const std::vector<Edit> edits = pixelEdits(text, outputs);
    ASSERT_FALSE(edits.empty());
    const Edit& halved = edits.front();
    EXPECT_EQ(halved.kind, "halved outputs");
    // The listing's own temp is r0; the redirected output takes r1, which raises the declared
    // count to 2.
    EXPECT_NE(halved.text.find("dcl_temps 2\n"), std::string::npos);
    // The line that computes the colour now writes r1, and o0 is written once, from r1 times 0.5,
    // directly before the return. The detour is needed because a shader cannot read an output
    // register back.
    EXPECT_NE(halved.text.find("min r1.xyzw, r0.xyzw, cb0[1].xyzw\n"
                               "mul o0.xyzw, r1.xyzw, l(0.500000, 0.500000, 0.500000, 0.500000)\nret"),
              std::string::npos)
        << halved.text;
    for (const Effect& e : halved.outputs.at(0)) EXPECT_EQ(e.kind, Effect::halved);
    expectAssembles(halved, original);
}

TEST(RuntimeCases, SwizzleSwapIsMadeOnTheLineThatSetsTheOutput) {
    const ByteBuffer shader = readDemoShader(demoPixelShader);
    const std::string text = listing(shader);
    // The edits come from the plain listing, but they are assembled against the container with
    // signatures.
    const ByteBuffer original = withSignatures(shader, text);
    const std::vector<Edit> edits = pixelEdits(text, writtenOutputs(text, {{0, true}}));
    // Must hold before edits[1] is taken; it also shows that no literal edit was offered for this
    // shader.
    ASSERT_EQ(edits.size(), 2u);
    const Edit& swapped = edits[1];
    EXPECT_EQ(swapped.kind, "swapped swizzle");
    // The first two selectors of r1 are exchanged, yzwy to zywy. The other two operands repeat one
    // component, so the exchange swaps the results for x and y and nothing else.
    EXPECT_EQ(swapped.line, "mad o0.xyz, cb0[0].xxxx, r1.zywy, r1.xxxx");
    const auto& e = swapped.outputs.at(0);
    EXPECT_EQ(e[0].kind, Effect::component);
    // x now gets what y had, and y what x had. z still reads r1.w, and w is outside this line's
    // mask, so both stay the same.
    EXPECT_EQ(e[0].from, 1);
    EXPECT_EQ(e[1].from, 0);
    EXPECT_EQ(e[2].kind, Effect::same);
    EXPECT_EQ(e[3].kind, Effect::same);
    for (const Edit& edit : edits) expectAssembles(edit, original);
}

// A literal moves only where the line alone sets the components for every
// pixel: at the top level, before any return, no other line writing them.
TEST(RuntimeCases, LiteralChangesOnlyWhereTheLineDecidesTheOutput) {
    const std::string head = "ps_4_0\ndcl_input_ps linear v0.x\ndcl_output o0.xyzw\n";
    // In the first case 0.5, 0.5, 0.5 become 0.375, 0.625, 0.125, while the fourth value stays 0
    // because the mask xyz never writes it. The last three cases each break one condition: a line
    // inside an if, a conditional return ahead of it, and a later write to o0.x.
    struct Case {
        std::string body;
        std::string line;  // the edited line; empty when none applies
    } cases[] = {
        {"mov o0.xyz, l(0.500000, 0.500000, 0.500000, 0.000000)\nmov o0.w, l(1.000000)\nret \n",
         "mov o0.xyz, l(0.375000, 0.625000, 0.125000, 0.000000)"},
        {"mov o0.xyz, v0.xxxx\nmov o0.w, l(0.875000)\nret \n", "mov o0.w, l(0.312500)"},
        {"if_nz v0.x\n  mov o0.xyzw, l(1.000000, 1.000000, 1.000000, 1.000000)\nendif \nret \n", ""},
        {"retc_nz v0.x\nmov o0.xyzw, l(1.000000, 1.000000, 1.000000, 1.000000)\nret \n", ""},
        {"mov o0.xyzw, l(1.000000, 1.000000, 1.000000, 1.000000)\nmov o0.x, v0.x\nret \n", ""},
    };
    for (const Case& c : cases) {
        const std::string text = head + c.body;
        std::string line;
        // Edits of other kinds may be offered for the same text and are passed over; with no
        // literal edit, `line` stays empty, which is what the last three cases expect.
        for (const Edit& edit : pixelEdits(text, writtenOutputs(text, {{0, true}}))) {
            if (edit.kind == "changed literal") line = edit.line;
        }
        EXPECT_EQ(line, c.line) << c.body;
    }
}

TEST(RuntimeCases, StoreChangesOnlyForAViewTheShaderNeverReads) {
    const ByteBuffer original = readDemoShader(gradientShader);
    const std::string text = listing(original);
    const auto edit = computeEdit(text);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->line, "store_uav_typed u0.xyzw, vThreadID.xyyy, l(0.250000, 0.250000, 0.250000, 0.250000)");
    EXPECT_EQ(edit->uav, 0u);
    expectAssembles(*edit, original);

    // Two forms of load, typed and structured, each naming u0 as its last operand. Once the shader
    // reads the view, a changed store could reach further results, so no edit may be offered.
    for (const char* read : {"ld_uav_typed r1.xyzw, vThreadID.xyyy, u0.xyzw\n",
                             "ld_structured_indexable(structured_buffer, stride=16)(mixed,mixed,mixed,mixed) "
                             "r1.xyzw, r0.x, l(0), u0.xyzw\n"}) {
        std::string reads = text;
        // Goes in right at the store's name; the text ends in a line end, so the store keeps a
        // line of its own.
        reads.insert(reads.find("store_uav_typed"), read);
        EXPECT_FALSE(computeEdit(reads)) << read;
    }
}

TEST(RuntimeCases, BindingsComeFromTheDeclarations) {
    const ShaderInterface ps = readInterface(listing(readDemoShader(demoPixelShader)));
    EXPECT_EQ(ps.stage, 'p');
    // An empty text means that nothing in the declarations was refused.
    EXPECT_EQ(ps.unsupported, "");
    ASSERT_EQ(ps.resources.size(), 1u);
    EXPECT_EQ(ps.resources[0].shape, Shape::texture2d);
    EXPECT_EQ(ps.resources[0].element, Element::floating);
    ASSERT_EQ(ps.samplers.size(), 1u);
    EXPECT_FALSE(ps.samplers[0].comparison);
    EXPECT_EQ(ps.constantBuffers, std::vector<std::uint32_t>{0});
    EXPECT_EQ(ps.outputs, std::vector<std::uint32_t>{0});

    const ShaderInterface cs = readInterface(listing(readDemoShader(gradientShader)));
    EXPECT_EQ(cs.stage, 'c');
    ASSERT_EQ(cs.uavs.size(), 1u);
    EXPECT_EQ(cs.uavs[0].shape, Shape::texture2d);

    // Each declaration is tried alone in a minimal pixel shader. The second has a shape accepted
    // above, and is refused for mixing float and uint components.
    const struct {
        const char* declaration;
        const char* reason;
    } refused[] = {
        {"dcl_resource_texture2dms(4) (float,float,float,float) t0", "resource texture2dms(4)"},
        {"dcl_resource_texture2d (float,float,uint,uint) t0", "resource texture2d"},
        {"dcl_uav_raw u1", "unordered-access view in a pixel shader"},
        {"dcl_input_ps_siv constant v1.x, rendertarget_array_index", "input rendertarget_array_index"},
        {"dcl_function_body fb0", "class linkage"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(readInterface(std::string("ps_5_0\n") + r.declaration + "\nret \n").unsupported, r.reason);
    }
    // The number 0, not a character: a vertex shader gets no stage letter.
    EXPECT_EQ(readInterface("vs_4_0\nret \n").stage, 0);
}

// The container built from the listing alone holds the original's program
// and prints as its listing, signature tables and all (the demo's pixel
// shaders with the signatures made from their declarations, as the runtime
// test draws them); a listing with an error is not built and says where.
TEST(RuntimeCases, ListingAloneBuildsTheShaderDrawn) {
    for (const char* name : {demoPixelShader, tintShader, gradientShader}) {
        ByteBuffer original = readDemoShader(name);
        // Compares pointers, not text; this works because the loop's list holds these very
        // constants. A name spelled out as a literal in the list might not compare equal.
        if (name != gradientShader) original = withSignatures(original, listing(original));
        const ListingBuild built = buildFromListing(listing(original));
        ASSERT_TRUE(built.container) << name << ": " << built.whyNot;
        EXPECT_EQ(listing(*built.container), listing(original)) << name;
        // Gives the bytes of the SHDR or SHEX chunk, or an empty buffer when the chunks cannot be
        // read or neither is there.
        const auto program = [](const ByteBuffer& container) {
            ByteBuffer found;
            if (const auto chunks = readChunks(container)) {
                for (const Chunk& c : *chunks) {
                    if (c.tag == format::tagShdr || c.tag == format::tagShex) found = c.data;
                }
            }
            return found;
        };
        // Without this, two containers lacking a program would compare equal below and the check
        // would pass on nothing.
        ASSERT_FALSE(program(original).empty()) << name;
        EXPECT_EQ(program(*built.container), program(original)) << name;
    }
    const ListingBuild wrong = buildFromListing("ps_4_0\nnot_an_instruction r0\nret \n");
    EXPECT_FALSE(wrong.container);
    EXPECT_EQ(wrong.whyNot.substr(0, 8), "line 2: ") << wrong.whyNot;
}

}  // namespace

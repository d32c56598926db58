// The public interface, used as a program outside the project uses it:
// only <tpfasm/tpfasm.h>, on the demo's shaders.
#include <tpfasm/tpfasm.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "support/demo_shaders.h"

namespace {

using namespace tpfasm::api;
using tpfasm::testing::demoShaders;
using tpfasm::testing::readDemoShader;

// Tokens to text to tokens: every demo shader comes back byte for byte,
// and verify says so.
TEST(Api, DemoShadersRoundTrip) {
    for (const auto& shader : demoShaders()) {
        SCOPED_TRACE(shader.name);
        const Bytes original = readDemoShader(shader.name);
        const DisassembleResult text = disassemble(original);
        ASSERT_TRUE(text.ok) << text.error;
        EXPECT_EQ(text.error, "");
        EXPECT_TRUE(text.diagnostics.empty());
        // A text without its last line end would break the tests below that append a line to it.
        EXPECT_EQ(text.text.back(), '\n');
        const AssembleResult built = assemble(text.text, original, {"shader.txt", "shader.bin"});
        EXPECT_TRUE(built.ok);
        EXPECT_TRUE(built.diagnostics.empty());
        EXPECT_EQ(built.container, original);
        // Given the unedited text, assemble takes the instructions over from the original
        // container and encodes none anew. Equal bytes alone would therefore say little about the
        // encoder.
        EXPECT_GT(built.keptInstructions, 0u);
        EXPECT_EQ(built.assembledInstructions, 0u);
        AssembleOptions fromText{"shader.txt", "shader.bin"};
        // Here every instruction is encoded from its text, so equal bytes do test the encoder. The
        // two counts trade places: what was kept before is now assembled, and nothing is kept.
        fromText.fromText = true;
        const AssembleResult assembled = assemble(text.text, original, fromText);
        EXPECT_EQ(assembled.container, original);
        EXPECT_EQ(assembled.keptInstructions, 0u);
        EXPECT_EQ(assembled.assembledInstructions, built.keptInstructions);
        const VerifyResult verdict = verify(original);
        EXPECT_EQ(verdict.verdict, Verdict::identical) << verdict.message;
    }
}

TEST(Api, ErrorsHaveLineAndColumn) {
    const Bytes original = readDemoShader(tpfasm::testing::demoPixelShader);
    std::string text = disassemble(original).text;
    // Three spaces come before the unknown word, so the error is expected at column 4, counted
    // from 1.
    text += "   frobnicate r0.x\n";
    // Every line ends with a line feed, the added one too, so the number of line feeds is the
    // number of the last line.
    const std::size_t line = std::size_t(std::count(text.begin(), text.end(), '\n'));
    const AssembleResult strict = assemble(text, original, {"edit.txt", ""});
    EXPECT_FALSE(strict.ok);
    // A strict failure hands back no partial container that a caller could write out by mistake.
    EXPECT_TRUE(strict.container.empty());
    ASSERT_FALSE(strict.diagnostics.empty());
    const Diagnostic& d = strict.diagnostics[0];
    EXPECT_EQ(d.file, "edit.txt");
    EXPECT_EQ(d.line, line);
    EXPECT_EQ(d.column, 4u);
    EXPECT_EQ(d.severity, Severity::error);
    EXPECT_EQ(formatDiagnostic(d), "edit.txt:" + std::to_string(line) + ":4: error: " + d.message);

    // The third option turns errors into warnings: the same line is still reported at the same
    // place, but the result is ok and there is a container.
    const AssembleResult lenient = assemble(text, original, {"edit.txt", "", true});
    EXPECT_TRUE(lenient.ok);
    EXPECT_FALSE(lenient.container.empty());
    // Guards the indexing below, and holds that leniency changes the severity of the diagnostics
    // and not their number.
    ASSERT_EQ(lenient.diagnostics.size(), strict.diagnostics.size());
    EXPECT_EQ(lenient.diagnostics[0].severity, Severity::warning);
    EXPECT_EQ(lenient.diagnostics[0].line, line);
}

// A declaration the listing's own table lacks: the error, then the note
// at the table's line, which stays a note when errors are warnings.
TEST(Api, NotesFollowTheirError) {
    const Bytes original = readDemoShader(tpfasm::testing::demoPixelShader);
    std::string text = disassemble(original).text;
    const std::size_t noOutput = text.find("// no Output");
    ASSERT_NE(noOutput, std::string::npos) << text;
    // The 12 characters of "// no Output" give way to a table row for register 1. The program
    // declares o0, register 0, so the table is no longer empty and yet has no row for it.
    text.replace(noOutput, 12, "// SV_Target                1   xyzw        1   TARGET   float   xyzw");
    for (const bool permissive : {false, true}) {
        const AssembleResult built = assemble(text, original, {"edit.txt", "", permissive});
        const auto error = std::find_if(built.diagnostics.begin(), built.diagnostics.end(), [](const Diagnostic& d) {
            // Comparing with 0 asks for the message to begin with these words; what follows them
            // is left open.
            return d.message.find("o0 is declared, but the listing's output signature") == 0;
        });
        ASSERT_NE(error, built.diagnostics.end());
        EXPECT_EQ(error->severity, permissive ? Severity::warning : Severity::error);
        // The note has to be the very next diagnostic, so the end is ruled out before it is read.
        ASSERT_NE(error + 1, built.diagnostics.end());
        EXPECT_EQ((error + 1)->severity, Severity::note);
        EXPECT_EQ((error + 1)->message, "the output signature");
        // The signature table stands in the comments above the declarations, so the note points
        // back to an earlier line than its error.
        EXPECT_LT((error + 1)->line, error->line);
    }
}

// Containers that are no compiled shaders: an answer in words, no throw.
// Two programs compared: a container and its own text are the same; an
// edit differs in its instructions, shown as diff -u of the listings.
TEST(Api, DiffOfAnEdit) {
    const Bytes original = readDemoShader(tpfasm::testing::demoPixelShader);
    const std::string text = disassemble(original).text;
    // The second program is given as the bytes of a text, which diff takes in place of a
    // container.
    const DiffResult same = diff(original, Bytes(text.begin(), text.end()), {"shader.bin", "shader.txt"});
    EXPECT_TRUE(same.ok);
    EXPECT_TRUE(same.same);
    EXPECT_EQ(same.unified, "");

    std::string edit = text;
    // The last "ret" is the end of the program, so the nop lands just before it and changes no
    // other instruction.
    edit.insert(edit.rfind("ret"), "nop\n");
    const AssembleResult built = assemble(edit, original);
    ASSERT_TRUE(built.ok);
    const DiffResult changed = diff(original, built.container, {"shader.bin", "edited.bin"});
    EXPECT_TRUE(changed.ok);
    EXPECT_FALSE(changed.same);
    // An inserted instruction counts once; the ret that moves down by one line is still matched
    // with its counterpart.
    EXPECT_EQ(changed.differingInstructions, 1u);
    // The line is quoted as the listing prints it, with the space that follows a name without
    // operands.
    EXPECT_EQ(changed.lineText, "nop ");
    // Found at 0, so the unified text opens with the two file names, in the order of the
    // arguments, and goes straight on to the first hunk.
    EXPECT_EQ(changed.unified.find("--- shader.bin\n+++ edited.bin\n@@ "), 0u) << changed.unified;

    const std::string bad = text + "frobnicate\n";
    const DiffResult broken = diff(original, Bytes(bad.begin(), bad.end()), {"shader.bin", "bad.txt"});
    EXPECT_FALSE(broken.ok);
    ASSERT_FALSE(broken.diagnostics.empty());
    // The fault is in the second input, and the diagnostic must carry that input's name and not
    // the first one's.
    EXPECT_EQ(broken.diagnostics[0].file, "bad.txt");
    EXPECT_EQ(broken.diagnostics[0].severity, Severity::error);
}

TEST(Api, BadContainersAreAnswersInWords) {
    const Bytes original = readDemoShader(tpfasm::testing::demoPixelShader);
    Bytes noProgram = original;
    // Leaves the 32 bytes of the header and 8 more, so the header is whole but the program it
    // leads to is cut off.
    noProgram.resize(40);
    // In order: nothing at all, one byte short of a header, enough bytes for a header but with no
    // valid content, and a real container cut short.
    const Bytes cases[] = {{}, Bytes(31, 0), Bytes(64, 0xFF), noProgram};
    for (const Bytes& bad : cases) {
        SCOPED_TRACE(bad.size());
        const DisassembleResult text = disassemble(bad);
        EXPECT_FALSE(text.ok);
        EXPECT_EQ(text.text, "");
        EXPECT_NE(text.error.find(" (status 0x"), std::string::npos) << text.error;
        // The text is a valid program, so the one diagnostic expected can only be about the
        // container, and it names that file and not "t.txt".
        const AssembleResult built = assemble("ps_4_0\nret\n", bad, {"t.txt", "bad.bin", false});
        EXPECT_FALSE(built.ok);
        ASSERT_EQ(built.diagnostics.size(), 1u);
        EXPECT_EQ(built.diagnostics[0].file, "bad.bin");
        EXPECT_EQ(built.diagnostics[0].severity, Severity::error);
        const VerifyResult verdict = verify(bad);
        EXPECT_EQ(verdict.verdict, Verdict::failed);
        EXPECT_NE(verdict.message.find("cannot be disassembled: "), std::string::npos) << verdict.message;
    }
    // The full wording is held for one case, with the size found and the size needed.
    EXPECT_EQ(disassemble(Bytes(31, 0)).error, "too short for a container header (31 bytes of 32) (status 0x80004005)");
}

// The program's length word says more words than the chunk holds: the
// first line of the text is where verify sees no way back.
TEST(Api, RawTextAndDamagedPrograms) {
    const Bytes original = readDemoShader(tpfasm::testing::demoPixelShader);
    const DisassembleResult raw = disassemble(original, {"", true});
    ASSERT_TRUE(raw.ok);
    EXPECT_NE(raw.text.find("ps_4_0"), std::string::npos);
    Bytes damaged = original;
    // Byte 48: the header's 32, one chunk offset of 4, the chunk's tag and size of 8, and the
    // version word of 4. Words are little-endian, so this sets the lowest byte and the program
    // claims at least 255 words.
    damaged[32 + 4 + 8 + 4] = 0xFF;  // the length word of the only chunk's program
    const DisassembleResult text = disassemble(damaged);
    EXPECT_FALSE(text.ok);
    EXPECT_NE(text.error.find("length word"), std::string::npos) << text.error;
}

TEST(Api, FormatDiagnostic) {
    struct Case {
        Diagnostic d;
        std::string text;
    };
    const Case cases[] = {
        {{"a.txt", 3, 7, Severity::error, "what"}, "a.txt:3:7: error: what"},
        {{"a.txt", 3, 0, Severity::warning, "what"}, "a.txt:3: warning: what"},
        {{"a.txt", 0, 0, Severity::note, "what"}, "a.txt: note: what"},
        {{"", 0, 0, Severity::error, "what"}, "error: what"},
        {{"", 5, 2, Severity::error, "what"}, "5:2: error: what"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatDiagnostic(c.d), c.text);
    // The version the library returns must be the one this test was compiled with.
    EXPECT_STREQ(version(), TPFASM_VERSION);
}

}  // namespace

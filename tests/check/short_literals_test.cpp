// Literals the listing printed short, in the per-file assembly of an edit:
// the demo's tint_ps with a literal that prints as 0.000000 but is not 0.
// Unedited, every instruction keeps its words; an edited line that still
// spells that literal as printed is warned of, with the exact value; a
// value the user wrote anew is not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/split_lines.h"
#include "check/assemble_checked.h"
#include "check/short_literals.h"
#include "container/checksum.h"
#include "disassembler/disassemble.h"
#include "rebuild/program_diff.h"
#include "support/demo_shaders.h"

namespace tpfasm {
namespace {

ByteBuffer bytesOf(const std::string& s) { return ByteBuffer(s.begin(), s.end()); }

// tint_ps with the first value of "max r0.xyzw, r0.xyzw, l(0.000000, ...)"
// made 1e-10, and its listing.
struct ShortShader {
    ByteBuffer container;
    std::string text;
};

const ShortShader& shortShader() {
    static const ShortShader shader = [] {
        ShortShader s{testing::readDemoShader("Mark/tint_ps.bin"), {}};
        const TokenList program = shaderProgramWords(s.container);
        for (std::size_t i = 0; i + 1 < program.size(); ++i) {
            if (program[i] == 0x00004002u && program[i + 1] == 0) {
                const std::size_t at = s.container.size() - 4 * program.size() + 4 * (i + 1);
                const std::uint32_t tiny = 0x2EDBE6FFu;  // 1.000000013E-010
                std::memcpy(s.container.data() + at, &tiny, 4);
                break;
            }
        }
        storeContainerChecksum(s.container);
        disassembleShader(s.container.data(), s.container.size(), 0, s.text);
        return s;
    }();
    return shader;
}

std::string edited(const std::string& find, const std::string& with) {
    std::string out;
    for (const std::string& line : splitLines(shortShader().text))
        out += (line.find(find) == std::string::npos ? line : with) + "\n";
    return out;
}

std::size_t lineOf(const std::string& text, const std::string& find) {
    const LineList lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(find) != std::string::npos) return i + 1;
    return 0;
}

TEST(ShortLiterals, TheUneditedListingKeepsEveryWord) {
    const ShortShader& s = shortShader();
    ASSERT_NE(s.text.find("l(0.000000, 0.000000, 0.000000, 0.000000)"), std::string::npos) << s.text;
    const CheckedAssembly kept = assembleChecked(bytesOf(s.text), s.container);
    EXPECT_TRUE(kept.diagnostics.empty());
    EXPECT_EQ(kept.container, s.container);
    EXPECT_EQ(kept.keptInstructions, 9u);
    EXPECT_EQ(kept.assembledInstructions, 0u);
    // From the text alone, the literal becomes 0.
    const CheckedAssembly fromText = assembleChecked(bytesOf(s.text), s.container, WordsFrom::text);
    EXPECT_FALSE(fromText.hasErrors());
    EXPECT_NE(fromText.container, s.container);
    EXPECT_EQ(fromText.keptInstructions, 0u);
    EXPECT_EQ(fromText.assembledInstructions, 9u);
}

TEST(ShortLiterals, AnEditedLineThatMovesOneIsWarnedOf) {
    const std::string text = edited("max ", "max r0.xyzw, r0.wzyx, l(0.000000, 0.000000, 0.000000, 0.000000)");
    const CheckedAssembly result = assembleChecked(bytesOf(text), shortShader().container);
    EXPECT_FALSE(result.hasErrors());
    ASSERT_EQ(result.diagnostics.size(), 1u);
    const Diagnostic& d = result.diagnostics[0];
    EXPECT_EQ(d.severity, Severity::warning);
    EXPECT_EQ(d.line, lineOf(text, "max "));
    EXPECT_EQ(d.column, 25u);
    EXPECT_EQ(d.length, 8u);
    EXPECT_EQ(d.message,
              "'0.000000' is the reference's value printed short and assembles to another value; the reference's "
              "value here is 1.000000013E-010");
    EXPECT_EQ(result.keptInstructions, 8u);
    EXPECT_EQ(result.assembledInstructions, 1u);

    // Written anew (another value, or the exact one), nothing is said.
    for (const char* literal : {"l(0.500000, 0.000000, 0.000000, 0.000000)", "l(1.000000013E-010, 0, 0, 0)"}) {
        const std::string retyped = edited("max ", std::string("max r0.xyzw, r0.wzyx, ") + literal);
        EXPECT_TRUE(assembleChecked(bytesOf(retyped), shortShader().container).diagnostics.empty()) << literal;
    }
    // An inserted line takes no instruction's place: nothing to compare.
    const std::string inserted = edited("max ", "max r0.xyzw, r0.xyzw, l(0.000000, 0.000000, 0.000000, 0.000000)\n"
                                                "max r0.xyzw, r0.xyzw, l(0.000000, 0.000000, 0.000000, 0.000000)");
    EXPECT_TRUE(assembleChecked(bytesOf(inserted), shortShader().container).diagnostics.empty());
}

// A slip that the lenient encoder passes over gives the instruction's words
// but is still an error: a line that does not read as printed is checked.
TEST(ShortLiterals, ALineWithTheSameWordsIsStillChecked) {
    const std::string text = edited("min ", "min o0.xyzw, r0.xyzw, cb0[1].xyzw junk");
    const CheckedAssembly result = assembleChecked(bytesOf(text), shortShader().container);
    ASSERT_TRUE(result.hasErrors());
    EXPECT_NE(result.diagnostics[0].message.find("extra text 'junk'"), std::string::npos);
}

// The rounding a listing does: six decimals (ties either way), or
// seventeen significant digits and zeros for large values.
TEST(ShortLiterals, RoundsTo) {
    struct Case {
        const char* written;
        const char* exact;
        bool rounds;
    };
    const Case cases[] = {
        {"0.333333", "0.333333343", true},
        {"0.333334", "0.333333343", false},
        {"0.000000", "1.000000013E-010", true},
        {"-0.000000", "-2.063360333E-013", true},
        {"18.851562", "18.8515625", true},  // a tie, rounded down
        {"18.851563", "18.8515625", true},  // and up
        {"18.851561", "18.8515625", false},
        {"65981199646559862000000000.000000", "65981199646559862000000000.00000000", true},
        {"65981199646559870000000000.000000", "65981199646559862000000000.00000000", false},
        {"0.100000l", "0.1l", true},  // a double
        {"0.3", "0.333333343", false},  // other decimals than the listing's: typed as meant
        {"0.3333333", "0.333333343", false},
        {"0", "1.000000013E-010", false},  // no point: an integer, exact or nothing
        {"0x00000000", "1.000000013E-010", false},
        {"1.#INF", "1.#INF", false},
    };
    for (const Case& c : cases) EXPECT_EQ(roundsTo(c.written, c.exact), c.rounds) << c.written << " " << c.exact;
}

}  // namespace
}  // namespace tpfasm

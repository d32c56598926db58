// The literal texts made for compiled 32-bit values, and their read-back.
#include <gtest/gtest.h>

#include <chrono>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler/parse_immediate.h"
#include "check/float_debug_log.h"
#include "check/format_float.h"
#include "check/number_format.h"
#include "support/corpus.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

double widened(std::uint32_t word) { return double(std::bit_cast<float>(word)); }

struct LiteralCase {
    std::uint32_t word;
    const char* scientific;
    const char* result;
};

class FormatFloatTable : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(FormatFloatTable, ScientificTextAndResult) {
    const LiteralCase& c = GetParam();
    if ((c.word & 0x7F800000u) != 0x7F800000u) {
        EXPECT_EQ(formatScientific(widened(c.word), 9), c.scientific);
    }
    EXPECT_EQ(formatFloatLiteral(c.word), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, FormatFloatTable,
    ::testing::Values(
        LiteralCase{0x3F800000, "1.000000000E+000", "1.00000000"},
        LiteralCase{0x3DCCCCCD, "1.000000015E-001", "0.100000001"},
        LiteralCase{0xBF000000, "-5.000000000E-001", "-0.500000000"},
        LiteralCase{0x3C23D70A, "9.999999776E-003", "0.00999999978"},
        // Just under 1.0E-06: exponent -7, so the scientific form.
        LiteralCase{0x358637BD, "9.999999975E-007", "9.999999975E-007"},
        LiteralCase{0x00000001, "1.401298464E-045", "1.401298464E-045"},
        LiteralCase{0x80000000, "-0.000000000E+000", "-0.00000000"},
        LiteralCase{0x42F6E979, "1.234560013E+002", "123.45600128"},
        // 17 significant digits, then zeros up to the point.
        LiteralCase{0x7F7FFFFF, "3.402823466E+038",
                    "340282346638528860000000000000000000000.00000000"},
        LiteralCase{0x00000000, "0.000000000E+000", "0.00000000"},
        LiteralCase{0x3EAAAAAB, "3.333333433E-001", "0.333333343"},
        LiteralCase{0x3F800001, "1.000000119E+000", "1.00000012"},
        // Exponent -6 still takes the fixed form with 14 decimals.
        LiteralCase{0x358637BE, "1.000000111E-006", "0.00000100000011"},
        LiteralCase{0x7F800000, "", "1.#INF0000"},
        LiteralCase{0xFF800000, "", "-1.#INF0000"},
        LiteralCase{0xFFC00000, "", "-1.#IND0000"},
        LiteralCase{0xFFC10000, "", "-1.#QNAN000"}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.scientific); }));

// The words of infinities and not-a-number values, in both forms.
TEST(NumberFormat, SpecialWords) {
    struct Case {
        std::uint32_t word;
        const char* fixed8;
        const char* scientific9;
    };
    const Case cases[] = {
        {0x7F800000, "1.#INF0000", "1.#INF00000E+000"},
        {0xFF800000, "-1.#INF0000", "-1.#INF00000E+000"},
        {0xFFC00000, "-1.#IND0000", "-1.#IND00000E+000"},
        {0xFFC10000, "-1.#QNAN000", "-1.#QNAN0000E+000"},
        {0x7FC00000, "1.#QNAN000", "1.#QNAN0000E+000"},
    };
    for (const Case& c : cases) {
        const double v = std::bit_cast<double>(
            (std::uint64_t(c.word >> 31) << 63) | (std::uint64_t(0x7FF) << 52) |
            (std::uint64_t(c.word & 0x7FFFFF) << 29));
        EXPECT_EQ(formatFixed(v, 8), c.fixed8) << std::hex << c.word;
        EXPECT_EQ(formatScientific(v, 9), c.scientific9) << std::hex << c.word;
    }
}

// Rounding is half up on the exact binary value, and the 17-digit form is
// rounded again for shorter forms (which the C library does not do).
TEST(NumberFormat, RoundsHalfUpTwice) {
    EXPECT_EQ(formatFixed(0.0078125, 6), "0.007813");  // a tie, up
    EXPECT_EQ(formatFixed(-0.0078125, 6), "-0.007813");
    EXPECT_EQ(formatFixed(0.5, 0), "1");
    EXPECT_EQ(formatFixed(2.5, 0), "3");
    EXPECT_EQ(formatFixed(-0.0000001, 2), "-0.00");
    EXPECT_EQ(formatFixed(9.9999999999, 2), "10.00");
    EXPECT_EQ(formatScientific(9.9999999999, 2), "1.00E+001");
    EXPECT_EQ(formatScientific(1e100, 3), "1.000E+100");
    EXPECT_EQ(formatScientific(4.9406564584124654e-324, 9), "4.940656458E-324");
    // 0.1 is 0.1000000000000000055511...: its 17 digits round up at the
    // 18th, and more digits than 17 show zeros, not the exact expansion.
    EXPECT_EQ(formatFixed(0.1, 20), "0.10000000000000001000");
    // 1.0000000025 is 1.00000000249999998480... in binary: its 17-digit
    // form 1.0000000025000000 rounds up at the tenth digit, where one
    // rounding of the exact value would not.
    EXPECT_EQ(formatScientific(1.0000000025, 9), "1.000000003E+000");
    EXPECT_EQ(formatFixed(1.0000000025, 9), "1.000000003");
}

// Every finite value in the sample reads back to its own bits.
std::vector<std::uint32_t> sampleWords() {
    std::vector<std::uint32_t> words;
    for (std::uint64_t w = 0; w <= 0xFFFFFFFFull; w += 4099) words.push_back(std::uint32_t(w));
    for (std::uint32_t sign : {0u, 0x80000000u}) {
        // Subnormal edges, the smallest normals, the largest finite values.
        for (std::uint32_t w : {0x00000000u, 0x00000001u, 0x00000002u, 0x00000003u, 0x003FFFFFu,
                                0x00400000u, 0x00400001u, 0x007FFFFEu, 0x007FFFFFu, 0x00800000u,
                                0x00800001u, 0x7F7FFFFEu, 0x7F7FFFFFu})
            words.push_back(sign | w);
        for (std::uint32_t bit = 0; bit < 23; ++bit) words.push_back(sign | (1u << bit));
        for (std::uint32_t exponent = 1; exponent < 255; ++exponent) words.push_back(sign | (exponent << 23));
    }
    for (std::uint32_t w : {0x3F800000u, 0x3DCCCCCDu, 0xBF000000u, 0x3C23D70Au, 0x358637BDu,
                            0x42F6E979u, 0x358637BEu, 0x3EAAAAABu, 0x3F800001u})
        words.push_back(w);
    return words;
}

bool isNotANumber(std::uint32_t word) {
    return (word & 0x7F800000u) == 0x7F800000u && (word & 0x007FFFFFu) != 0;
}

TEST(FormatFloatReadBack, EveryFiniteValueOfTheSample) {
    std::size_t checked = 0;
    for (std::uint32_t word : sampleWords()) {
        if ((word & 0x7F800000u) == 0x7F800000u) continue;
        const std::string text = formatFloatLiteral(word);
        ASSERT_EQ(parseImmediate(text), word) << std::hex << word << " " << text;
        // The literal repair relies on these characters alone.
        ASSERT_EQ(text.find_first_not_of("0123456789+-.E"), std::string::npos) << text;
        ++checked;
    }
    EXPECT_GT(checked, 1000000u);
}

TEST(FormatFloatReadBack, FourSpecialWords) {
    for (std::uint32_t word : {0x7F800000u, 0xFF800000u, 0xFFC00000u, 0xFFC10000u}) {
        EXPECT_EQ(parseImmediate(formatFloatLiteral(word)), word) << std::hex << word;
        EXPECT_EQ(formatFloatLiteral(word).find_first_not_of("0123456789-.#INFDQA"), std::string::npos);
    }
}

// Misfits are written to the debug file in the working directory. The file
// is opened once per process and then held, so all of this is one test.
class FloatDebugLog : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("tpfasm_check_debug_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        // The log stays open to the end of the process; where an open file
        // cannot be removed, the folder stays behind.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path previous_, dir_;
};

TEST_F(FloatDebugLog, RecordsMisfitsOnly) {
    const std::filesystem::path log = dir_ / floatDebugLogName;
    // Values that read back leave no file behind.
    for (std::uint32_t word : {0x3F800000u, 0x7F800000u, 0xFF800000u, 0xFFC00000u, 0xFFC10000u})
        formatFloatLiteral(word);
    EXPECT_FALSE(std::filesystem::exists(log));

    // A file that cannot be opened drops the record; the text still comes.
    std::filesystem::create_directory(log);
    EXPECT_EQ(formatFloatLiteral(0x7FC00000), "1.#QNAN000");
    ASSERT_TRUE(std::filesystem::is_directory(log));
    std::filesystem::remove(log);

    // The next misfit opens it; a second record follows the first.
    EXPECT_EQ(formatFloatLiteral(0x7FC00000), "1.#QNAN000");
    EXPECT_EQ(formatFloatLiteral(0xFFC00001), "-1.#QNAN000");
    EXPECT_EQ(testing::readFileText(log),
              "1.#QNAN000\ns:1.#QNAN0000E+000\ne:0\no:7FC00000\nn:3F800000\n\n"
              "-1.#QNAN000\ns:-1.#QNAN0000E+000\ne:0\no:FFC00001\nn:FFC10000\n\n");

    // Every other not-a-number is a misfit, and so is logged.
    std::size_t misfits = 0;
    for (std::uint32_t word : sampleWords()) {
        if (!isNotANumber(word) || word == 0xFFC00000u || word == 0xFFC10000u) continue;
        const std::string text = formatFloatLiteral(word);
        EXPECT_EQ(text, (word >> 31) ? "-1.#QNAN000" : "1.#QNAN000") << std::hex << word;
        EXPECT_NE(parseImmediate(text), word);
        ++misfits;
    }
    const std::string all = testing::readFileText(log);
    std::size_t records = 0;
    for (std::size_t p = all.find("\n\n"); p != std::string::npos; p = all.find("\n\n", p + 2)) ++records;
    EXPECT_EQ(records, 2 + misfits);
}

}  // namespace
}  // namespace tpfasm

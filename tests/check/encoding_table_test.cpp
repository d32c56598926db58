// The encoding log as the text of lut.asm, and writing it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "check/check_line.h"
#include "check/encoding_table.h"
#include "support/corpus.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

// A token and its expected print: the low 11 bits, then the next 13 bits, then the 7-bit length,
// then "<>1" if bit 31 is set. A middle field of zero is left out, but a length of zero is
// printed.
struct FirstTokenCase {
    std::uint32_t token;
    const char* text;
};

class FirstToken : public ::testing::TestWithParam<FirstTokenCase> {};

TEST_P(FirstToken, DecodesItsFields) {
    // The log is passed in as an argument, so the shared one needs no clearing here. The single
    // token is followed directly by the line feed, without a blank.
    EXPECT_EQ(encodingTableText({{"k", {GetParam().token}}}), std::string("k:->") + GetParam().text + "\n");
}

// 0x0300203B splits into 0x3B = 59, 0x2000 >> 11 = 4 and the length 3.
INSTANTIATE_TEST_SUITE_P(Worked, FirstToken,
                         ::testing::Values(FirstTokenCase{0x05000036, "0x05000036: 54,5->"},
                                           FirstTokenCase{0x8500003A, "0x8500003A: 58,5<>1->"},
                                           FirstTokenCase{0x0300203B, "0x0300203B: 59,4,3->"},
                                           FirstTokenCase{0x00001835, "0x00001835: 53,3,0->"},
                                           FirstTokenCase{0xFFFFFFFF, "0xFFFFFFFF: 2047,8191,127<>1->"}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.text); }));

// The entries are listed out of order on purpose; in the text '!' sorts before the letters.
TEST(EncodingTableText, EntriesInKeyOrder) {
    const EncodingLog log{
        {"mov r0.x, l(1.000000) orig", {0x05000036, 0x00100012, 0x00000000}},
        {"!missing frob", {}},
        {"dcl_immediateConstantBuffer { { 0, 0, 0, 0},\n { 1, 1, 1, 1} } fail", {0x00001835, 0xA}},
    };
    // An entry without tokens still gets its line, a line break inside a key is kept, and tokens
    // after the first appear as plain eight-digit hex.
    EXPECT_EQ(encodingTableText(log),
              "!missing frob:->\n"
              "dcl_immediateConstantBuffer { { 0, 0, 0, 0},\n { 1, 1, 1, 1} } fail:->0x00001835: 53,3,0-> 0x0000000A\n"
              "mov r0.x, l(1.000000) orig:->0x05000036: 54,5-> 0x00100012 0x00000000\n");
    EXPECT_EQ(encodingTableText({}), "");
}

class EncodingTableFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests below change the shared log, so it is saved here and put back in TearDown.
        saved_ = encodingLog();
        // The test's name and the clock keep repeated or parallel runs out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("tpfasm_lut_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        encodingLog() = saved_;
        std::filesystem::remove_all(dir_);
    }
    EncodingLog saved_;
    std::filesystem::path dir_;
};

TEST_F(EncodingTableFile, RewritesTheWholeLogEveryTime) {
    const std::string path = (dir_ / "lut.asm").string();
    encodingLog().clear();
    // An empty log still creates the file, with nothing in it.
    ASSERT_EQ(writeEncodingTable(path), platform::WriteResult::ok);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(testing::readFileText(path), "");
    encodingLog()["ret orig"] = {0x0100003E};
    ASSERT_EQ(writeEncodingTable(path), platform::WriteResult::ok);
    // This key sorts before the one already written, so the final text could not come from
    // appending.
    encodingLog()["!missing x"] = {1, 2};
    ASSERT_EQ(writeEncodingTable(path), platform::WriteResult::ok);
    EXPECT_EQ(testing::readFileText(path), "!missing x:->0x00000001: 1,0-> 0x00000002\nret orig:->0x0100003E: 62,1->\n");
}

TEST_F(EncodingTableFile, UnwritableFileIsReported) {
    // The log must not be empty, because /dev/full fails on written bytes.
    encodingLog()["ret orig"] = {0x0100003E};
    // A folder of that name keeps the file from being opened; the next path lacks its parent
    // folder.
    std::filesystem::create_directory(dir_ / "lut.asm");
    EXPECT_NE(writeEncodingTable((dir_ / "lut.asm").string()), platform::WriteResult::ok);
    EXPECT_NE(writeEncodingTable((dir_ / "missing" / "lut.asm").string()), platform::WriteResult::ok);
    // This Linux device opens normally and then refuses the data, which separates a failed write
    // from a failed open.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(writeEncodingTable("/dev/full"), platform::WriteResult::writeFailed);
    }
}

// The entry without arguments writes lut.asm in the working directory.
TEST_F(EncodingTableFile, DefaultNameInTheWorkingDirectory) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    encodingLog() = {{"ret fail", {0x0100003E}}};
    writeEncodingTable();
    // Restored before TearDown, since some platforms do not remove a folder that is the working
    // directory.
    std::filesystem::current_path(previous);
    EXPECT_EQ(testing::readFileText(dir_ / "lut.asm"), "ret fail:->0x0100003E: 62,1->\n");
}

}  // namespace
}  // namespace tpfasm

// tpfasm-tool verify: one line per container, a summary, and the exit
// status that says whether every container came back identical.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "container/checksum.h"
#include "container/find_shader_chunk.h"
#include "format/token_fields.h"
#include "format/opcodes.h"
#include "rebuild/program_diff.h"
#include "rebuild/rebuild.h"
#include "container/make_container.h"
#include "support/demo_shaders.h"
#include "tool/command_line.h"

namespace tpfasm::tool {
namespace {

namespace fs = std::filesystem;

// Writes small or altered containers to a folder, runs the verify subcommand on them and checks
// the line printed for each container, the closing summary and the exit status. Hand-made programs
// supply the cases that cannot come back word for word, while the demo shaders supply real
// programs, both untouched and altered. The helper write() returns the path that verify() is given
// and that the printed line starts with. Each verify() call clears both streams first, so out_ and
// err_ describe the latest run only.
class VerifyCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tpfasm_verify_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const ByteBuffer& bytes) {
        const fs::path path = folder_ / name;
        // The temporary stream closes the file at the end of the statement, so verify finds all
        // the bytes on disk.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   std::streamsize(bytes.size()));
        return path.string();
    }

    // Puts the subcommand in front of the arguments and returns the exit status. A test that needs
    // the output of two runs must copy out_.str() between them.
    int verify(const Arguments& args) {
        out_.str("");
        err_.str("");
        Arguments all{"verify"};
        all.insert(all.end(), args.begin(), args.end());
        return runTool(all, out_, err_);
    }

    fs::path folder_;
    std::ostringstream out_, err_;
};

// The source operand carries an extended token that changes nothing: the
// text is the same as without it, so the words cannot come back.
ByteBuffer redundantlyEncodedShader() {
    // The second word counts the whole program, itself included: 9. The instruction 0x06000036
    // spans six words; bit 31 of 0x80100E46 announces the extension word 0x00000001, which stands
    // before the register index 1.
    return testing::makeContainer({{"SHDR", testing::wordsAsBytes({0x00000040, 9, 0x06000036, 0x001000F2, 0,
                                                                   0x80100E46, 0x00000001, 1, 0x0100003E})}});
}

// A comment block of custom data, which the listing shows as
// "undecipherable custom data": its words cannot come back.
ByteBuffer customDataShader() {
    // A custom-data block gives its length in its second word, here 4: two leading words and two
    // of content. With the two words at the start of the program and the final instruction that
    // makes 7.
    return testing::makeContainer({{"SHDR", testing::wordsAsBytes({0x00000040, 7, 0x00000035, 4, 0x12345678,
                                                                   0x9ABCDEF0, 0x0100003E})}});
}

// A word after the program's end that the rebuild does not keep.
ByteBuffer paddedShader() {
    // The program counts itself as 3 words, but the chunk holds 4, so the last one lies beyond the
    // stated end.
    return testing::makeContainer({{"SHDR", testing::wordsAsBytes({0x00000040, 3, 0x0100003E, 0})}});
}

// With no equivalent or custom-data case among the files, the summary leaves those counts out and
// shows only the three standing ones.
TEST_F(VerifyCommand, SaysWhereTheWordsStopAgreeing) {
    const std::string path = write("padded.bin", paddedShader());
    EXPECT_EQ(verify({path}), 1);
    const std::string text = out_.str();
    EXPECT_NE(text.find(path + ": differs, the program goes on after the text ends"), std::string::npos) << text;
    EXPECT_NE(text.find("1 file: 0 identical, 1 differ, 0 not verified"), std::string::npos) << text;
}

// Differences the text cannot carry are named, with their line, and
// counted apart from those it could.
TEST_F(VerifyCommand, NamesWhatTheTextCannotCarry) {
    const std::string redundant = write("redundant.bin", redundantlyEncodedShader());
    const std::string custom = write("custom.bin", customDataShader());
    const std::string padded = write("padded.bin", paddedShader());
    // The equivalent container is no failure of the text, but its words still differ, and the
    // padded one differs outright; the run as a whole ends with 1.
    EXPECT_EQ(verify({redundant, custom, padded}), 1);
    const std::string text = out_.str();
    // The expected lines are searched in pieces, split where the line number stands, so the test
    // does not depend on the numbering of the listing.
    for (const std::string& line :
         {redundant + ": equivalent: a no-op operand extension dropped, line ", std::string(": mov r0.xyzw, r1.xyzw\n"),
          custom + ": differs, the program holds a custom-data block the text cannot carry, before line ",
          std::string(": ret\n"), padded + ": differs, the program goes on after the text ends\n",
          std::string("3 files: 0 identical, 1 equivalent (no-op operand extensions dropped), 1 with a custom-data "
                      "block the text cannot carry, 1 differ, 0 not verified\n")}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

// Every demo shader as an older compiler might have written it: each
// source operand of a temporary register given a modifier extension that
// names no modifier, or a comment block of custom data after the
// declarations. Each is told for what it is, never as a bare difference.
TEST_F(VerifyCommand, DemoShadersWithWhatTheirTextCannotCarry) {
    // Counts the altered containers that were really verified, so that the test cannot pass by
    // skipping them all.
    std::size_t verified = 0;
    for (const auto& shader : testing::demoShaders()) {
        const ByteBuffer original = testing::readDemoShader(shader.name);
        const TokenList program = shaderProgramWords(original);
        // Both variants start with the first program word and a 0 that holds the place of the word
        // count, which is known only after the loop.
        TokenList extended = {program[0], 0}, commented = extended;
        bool extendedAny = false, commentedOnce = false;
        // Walks the program one instruction at a time from the first word after the two leading
        // ones, up to the count the program states.
        for (std::size_t at = 2; at < program[1];) {
            const std::uint32_t opcode = format::OpcodeToken::opcode.get(program[at]);
            std::size_t length = format::OpcodeToken::length.get(program[at]);
            // Custom data keeps its length in the following word and not in the opcode token, so
            // the usual field would lead the walk astray.
            if (opcode == format::opCustomData) length = program[at + 1];
            TokenList words(program.begin() + std::ptrdiff_t(at), program.begin() + std::ptrdiff_t(at + length));
            commented.insert(commented.end(), words.begin(), words.end());
            if (opcode == format::opDclTemps && !commentedOnce) {
                // A block of four words, inserted once directly after the temporaries are
                // declared; the program's own words are all kept.
                commented.insert(commented.end(), {0x00000035, 4, 0x12345678, 0x9ABCDEF0});
                commentedOnce = true;
            }
            // An arithmetic instruction whose operands are all registers of
            // one immediate index, each a token and an index word.
            const auto oneIndex = [](std::uint32_t token) { return (token & 0x81F00000u) == 0x00100000u; };
            // An odd size fits one opcode token followed by pairs of token and index. Bit 31 of
            // the opcode token must be clear, since an extension there would shift the pairs.
            bool plain = (opcode == format::opMov || opcode == format::opAdd || opcode == format::opMul ||
                          opcode == format::opMad || opcode == format::opDp3 || opcode == format::opDp4) &&
                         (words[0] & 0x80000000u) == 0 && words.size() % 2 == 1;
            for (std::size_t k = 1; plain && k < words.size(); k += 2) plain = oneIndex(words[k]);
            if (plain) {
                // The opcode and the destination pair are copied as they are; the sources start at
                // word 3.
                TokenList longer(words.begin(), words.begin() + 3);
                for (std::size_t k = 3; k + 1 < words.size(); k += 2) {
                    // Each source grows from two words to three: its token with bit 31 set, the
                    // extension 1, then the old index.
                    longer.insert(longer.end(), {words[k] | 0x80000000u, 1, words[k + 1]});
                    extendedAny = true;
                }
                // The length sits in the seven bits from bit 24 and must match the new size. A mov
                // of 5 words becomes 6, an add of 7 becomes 9.
                longer[0] = (longer[0] & ~(0x7Fu << 24)) | std::uint32_t(longer.size()) << 24;
                words = longer;
            }
            extended.insert(extended.end(), words.begin(), words.end());
            // Advances by the length in the original program; words may have been replaced by the
            // longer form, whose size would overshoot.
            at += length;
        }
        extended[1] = std::uint32_t(extended.size());
        commented[1] = std::uint32_t(commented.size());
        for (const auto& [changed, applies, verdict] :
             {std::tuple{extended, extendedAny, ": equivalent: a no-op operand extension dropped, line "},
              std::tuple{commented, commentedOnce,
                         ": differs, the program holds a custom-data block the text cannot carry, before line "}}) {
            // A shader without a suitable instruction or without a temporaries declaration yields
            // an unchanged program, which would rightly verify as identical.
            if (!applies) continue;
            // Each variant starts from a fresh copy of the original, so the two changes never mix
            // in one container.
            ByteBuffer container = original;
            replaceChunkProgram(container, *findShaderChunkSpan(container), changed);
            const std::string path = write("changed.bin", container);
            EXPECT_EQ(verify({path}), 1) << shader.name;
            EXPECT_NE(out_.str().find(path + verdict), std::string::npos) << shader.name << "\n" << out_.str();
            ++verified;
        }
    }
    // Each shader adds at most two. With five demo shaders that allows ten, and at least eight
    // must have applied.
    EXPECT_GE(verified, 8u);
}

TEST_F(VerifyCommand, AStoredChecksumThatIsNotTheChecksumIsNamed) {
    ByteBuffer sound = testing::makeContainer({{"SHDR", testing::wordsAsBytes({0x00000040, 3, 0x0100003E})}});
    ByteBuffer foreign = sound;  // makeContainer leaves the checksum field as filler
    // The copy is taken before this call, so the two containers differ in the checksum field
    // alone.
    storeContainerChecksum(sound);
    const std::string soundPath = write("sound.bin", sound);
    const std::string foreignPath = write("foreign.bin", foreign);
    EXPECT_EQ(verify({soundPath}), 0) << out_.str();
    // The sound file keeps its own "identical" line, yet one file that differs is enough to turn
    // the status to 1.
    EXPECT_EQ(verify({soundPath, foreignPath}), 1);
    EXPECT_NE(out_.str().find(soundPath + ": identical\n"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find(foreignPath + ": differs, only in the checksum"), std::string::npos) << out_.str();
}

// Mixes three ways of not being verifiable, namely a missing file, plain text and a container
// without chunks, with one real difference. Each gets its line, and the three are counted as not
// verified, apart from the one that differs.
TEST_F(VerifyCommand, ReportsEveryFileAndCountsThem) {
    const std::string unreadable = (folder_ / "missing.bin").string();
    const std::string notShader = write("notes.bin", testing::textBytes("not a container at all, only text"));
    const std::string noChunks = write("empty.bin", testing::makeContainer({}));
    const std::string differs = write("padded.bin", paddedShader());
    EXPECT_EQ(verify({unreadable, notShader, noChunks, differs}), 1);
    const std::string text = out_.str();
    EXPECT_NE(text.find(unreadable + ": cannot be read: "), std::string::npos) << text;
    EXPECT_NE(text.find(notShader + ": cannot be disassembled"), std::string::npos) << text;
    EXPECT_NE(text.find(noChunks + ": cannot be disassembled: not a compiled shader"), std::string::npos) << text;
    EXPECT_NE(text.find("4 files: 0 identical, 1 differ, 3 not verified\n"), std::string::npos) << text;
}

// On many threads the lines come out as one thread writes them: in the
// order of the arguments, with the same counts.
TEST_F(VerifyCommand, ThreadsKeepTheOrderOfTheArguments) {
    Arguments paths;
    const std::string unreadable = (folder_ / "missing.bin").string();
    const std::string notShader = write("notes.bin", testing::textBytes("not a container at all, only text"));
    const std::string differs = write("padded.bin", paddedShader());
    // Eight rounds of the five demo shaders and three problem files give 64 paths: 40 identical, 8
    // that differ and 16 not verified. Mixing them in each round lets slow and quick files finish
    // out of turn.
    for (int round = 0; round < 8; ++round) {
        for (const auto& shader : testing::demoShaders()) paths.push_back(testing::demoShaderPath(shader.name).string());
        paths.insert(paths.end(), {unreadable, differs, notShader});
    }
    Arguments one{"-j", "1"}, many{"-j8"};
    one.insert(one.end(), paths.begin(), paths.end());
    many.insert(many.end(), paths.begin(), paths.end());
    EXPECT_EQ(verify(one), 1);
    // Copied now, because the next verify() call empties out_.
    const std::string serial = out_.str();
    EXPECT_NE(serial.find("64 files: 40 identical, 8 differ, 16 not verified\n"), std::string::npos) << serial;
    EXPECT_EQ(verify(many), 1);
    EXPECT_EQ(out_.str(), serial);
}

TEST_F(VerifyCommand, DemoShadersComeBackIdentical) {
    Arguments paths;
    std::string expected;
    for (const auto& shader : testing::demoShaders()) {
        paths.push_back(testing::demoShaderPath(shader.name).string());
        expected += paths.back() + ": identical\n";
    }
    EXPECT_EQ(verify(paths), 0) << out_.str();
    // The whole output is compared, not searched, so an additional line or a changed order fails
    // the test.
    EXPECT_EQ(out_.str(), expected + "5 files: 5 identical, 0 differ, 0 not verified\n");
}

// The named files do not exist, yet the wrong forms give 2 and not 1, so the arguments are judged
// before a file is opened. A thread count must be a number and at least 1; --help succeeds without
// a container.
TEST_F(VerifyCommand, UsageErrors) {
    EXPECT_EQ(verify({"a.bin", "-o", "b.txt"}), 2);
    EXPECT_EQ(verify({"--frobnicate", "a.bin"}), 2);
    EXPECT_EQ(verify({"--help"}), 0);
    EXPECT_NE(out_.str().find("usage: tpfasm-tool verify [-j N] [--against REF] [CONTAINER...]"), std::string::npos);
    EXPECT_EQ(verify({"-j", "0", "a.bin"}), 2);
    EXPECT_EQ(verify({"-j", "many", "a.bin"}), 2);
}

}  // namespace
}  // namespace tpfasm::tool

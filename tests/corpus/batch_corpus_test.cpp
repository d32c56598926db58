// The batch tool over a game folder of real shaders, through its files:
// with each shader's platform listing as the disassembler's text, every
// shader that the assembler rebuilds exactly comes back from the tool's
// three passes as a .cbo file identical to its .bin.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/batch_run.h"
#include "platform/files.h"
#include "platform/shader_disassembler.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

namespace fs = std::filesystem;

// Names come back in the order of the list, and the test numbers its cache files by that order. A
// list that can't be opened gives an empty vector, which the test rejects before it does anything
// else.
std::vector<std::string> identicalShaders() {
    std::ifstream in(fs::path(TPFASM_SOURCE_DIR) / "tests" / "corpus" / "baseline" /
                     "assembler_identical.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) names.push_back(line);
    }
    return names;
}

class BatchCorpus : public ::testing::Test {
protected:
    void SetUp() override {
        corpus_ = testing::corpusRoot();
        // The skip returns from here with game_ still empty. TearDown runs even so, which is why
        // it looks at corpus_ first.
        if (!corpus_) GTEST_SKIP() << testing::corpusMissingMessage();
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The clock's tick count keeps the folders of separate runs apart.
        game_ = fs::temp_directory_path() / ("tpfasm-batch-corpus-" + std::to_string(stamp));
        fs::create_directories(game_ / "Game" / "ShaderCache");
        fs::create_directories(game_ / "Game" / "Mark");
        std::ofstream(game_ / "gamelist.txt") << "Game\n";
    }
    void TearDown() override {
        if (!corpus_) return;
        // The installed function holds references to the test body's locals, which are gone by
        // now, so it must not stay in place for a later test.
        platform::setDisassembler({});
        // With an error code, a folder that can't be removed doesn't throw out of the teardown.
        std::error_code ec;
        fs::remove_all(game_, ec);
    }

    std::optional<fs::path> corpus_;
    fs::path game_;
};

TEST_F(BatchCorpus, EveryExactlyRebuiltShaderComesBackIdenticalThroughTheTool) {
    const std::vector<std::string> names = identicalShaders();
    ASSERT_FALSE(names.empty());
    const auto manifest = testing::readManifest(*corpus_);
    std::map<std::string, bool> foreignChecksum;
    for (const auto& entry : manifest) foreignChecksum[entry.name] = entry.hasNote("foreign-checksum");

    // The platform's listing of each container, found by the container's bytes.
    std::map<std::string, std::string> listingOf;
    std::vector<std::pair<std::string, std::string>> cacheFiles;  // cache name, corpus name
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string bin = testing::readFileText(*corpus_ / (names[i] + ".bin"));
        // Shaders with the same bytes share one entry, and the last listing read wins.
        listingOf[bin] = testing::readFileText(*corpus_ / (names[i] + ".asm"));
        char cacheName[40];
        // The index in hex, then its low byte: shader 300 becomes 000000000000012c-2c.bin. The
        // index alone makes each name unique.
        std::snprintf(cacheName, sizeof cacheName, "%016zx-%02zx.bin", i, i % 256);
        std::ofstream(game_ / "Game" / "ShaderCache" / cacheName, std::ios::binary) << bin;
        cacheFiles.emplace_back(cacheName, names[i]);
    }
    // These copies have the same bytes as their originals, so the lookup by content finds their
    // listings too.
    for (std::size_t i = 0; i < 3 && i < names.size(); ++i) {
        fs::copy_file(*corpus_ / (names[i] + ".bin"), game_ / "Game" / "Mark" / ("m" + std::to_string(i) + ".bin"));
    }
    platform::setDisassembler([&](const std::uint8_t* data, std::size_t size, std::uint32_t,
                                  std::string& text) {
        const auto found = listingOf.find(std::string(reinterpret_cast<const char*>(data), size));
        // A container whose bytes match no corpus file gets a failure status (E_FAIL) instead of a
        // listing.
        if (found == listingOf.end()) return std::int32_t(0x80004005u);
        text = found->second;
        return std::int32_t(0);
    });

    // The working directory belongs to the whole process, so it is put back before the checks and
    // before TearDown removes the folder.
    const fs::path before = fs::current_path();
    fs::current_path(game_);  // the encoding table goes to the working directory
    std::ostringstream console;
    std::ostringstream errors;
    const int status = runBatch(platform::currentDirectory(), defaultBatchSteps(), console, errors);
    fs::current_path(before);

    EXPECT_EQ(status, exitCompleted);
    // One dot fewer than there are shaders, at most 49: 10 shaders give 9 dots, 200 give 49. The
    // names were checked as non-empty above, so the subtraction can't wrap. The two dots of the
    // validate pass come from the three files in Mark.
    const std::string dots(std::min<std::size_t>(names.size() - 1, 49), '.');
    EXPECT_EQ(console.str(), "Game:\nbin->asm: " + dots + "\nasm->cbo: " + dots +
                                 "\nbin->asm validate: ..\n");
    EXPECT_EQ(errors.str(), "");

    std::size_t identical = 0;
    for (const auto& [cacheName, name] : cacheFiles) {
        const fs::path bin = game_ / "Game" / "ShaderCache" / cacheName;
        fs::path cbo = bin;
        cbo.replace_extension(".cbo");
        std::string expected = testing::readFileText(bin);
        std::string rebuilt = testing::readFileText(cbo);
        // The checksum is bytes 4 to 19, so both files need at least 20 bytes before that range is
        // blanked. Other shaders are compared whole.
        if (foreignChecksum[name] && expected.size() >= 20 && rebuilt.size() >= 20) {
            // The rebuild stores the true checksum where the file had another.
            expected.replace(4, 16, 16, '\0');
            rebuilt.replace(4, 16, 16, '\0');
        }
        // A mismatch doesn't end the loop, so one run names every shader that differs.
        if (rebuilt == expected) ++identical;
        else ADD_FAILURE() << name << " (" << cacheName << ") differs after the batch run";
    }
    EXPECT_EQ(identical, names.size());
    std::printf("batch run over %zu shaders: %zu .cbo identical to their .bin\n", names.size(),
                identical);
}

}  // namespace
}  // namespace tpfasm

// The batch tool with its real steps on a copy of the demo game folder:
// the console lines of the run, every rebuilt shader identical to the
// shipped one, and nothing in the encoding table.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "driver/batch_run.h"
#include "disassembler/disassemble.h"
#include "platform/files.h"
#include "platform/shader_disassembler.h"
#include "platform/temp_folder.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

namespace fs = std::filesystem;

class DemoRun : public tpfasm::testing::TempFolderTest {};

TEST_F(DemoRun, RebuildsEveryShaderExactly) {
    const fs::path demo = fs::path(TPFASM_SOURCE_DIR) / "demo";
    fs::copy(demo / "DemoGame", root_ / "DemoGame", fs::copy_options::recursive);
    fs::copy(demo / "gamelist.txt", root_ / "gamelist.txt");

    // Our own disassembler everywhere, so the run is the same on every
    // system, whichever platform library is installed.
    platform::setDisassembler([](const std::uint8_t* data, std::size_t size, std::uint32_t flags, std::string& text) {
        return disassembleShader(data, size, flags, text);
    });
    // The encoding table goes to the working directory: run there.
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    std::ostringstream console;
    std::ostringstream errors;
    const int status = runBatch(platform::currentDirectory(), defaultBatchSteps(), console, errors);
    fs::current_path(before);
    platform::setDisassembler({});

    EXPECT_EQ(status, exitCompleted);
    EXPECT_EQ(console.str(),
              "DemoGame:\n"
              "bin->asm: ..\n"
              "asm->cbo: ..\n"
              "bin->asm validate: .\n");
    EXPECT_EQ(errors.str(), "");
    int shaders = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "DemoGame" / "ShaderCache")) {
        if (entry.path().extension() != ".bin") continue;
        ++shaders;
        fs::path rebuilt = entry.path();
        rebuilt.replace_extension(".cbo");
        EXPECT_EQ(tpfasm::testing::readFileText(rebuilt), tpfasm::testing::readFileText(entry.path()))
            << rebuilt;
        fs::path text = entry.path();
        text.replace_extension(".txt");
        EXPECT_GT(fs::file_size(text), 0u) << text;
    }
    EXPECT_EQ(shaders, 3);
    EXPECT_GT(fs::file_size(root_ / "DemoGame" / "Mark" / "tint_ps.txt"), 0u);
    ASSERT_TRUE(fs::exists(root_ / "lut.asm"));
    EXPECT_EQ(tpfasm::testing::readFileText(root_ / "lut.asm"), "");
}

}  // namespace
}  // namespace tpfasm

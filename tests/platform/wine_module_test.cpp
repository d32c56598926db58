// Wine's own build of a library is told by the mark in its DOS stub, and
// no other image is taken for one.
#include "platform/wine_module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tpfasm::platform {
namespace {

// A DOS header whose PE header starts at `newHeader`, with `stub` at 0x40.
std::vector<std::uint8_t> image(const std::string& stub, std::uint32_t newHeader = 0x80, std::size_t size = 0x200) {
    std::vector<std::uint8_t> bytes(size, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int i = 0; i < 4; ++i) bytes[0x3C + std::size_t(i)] = std::uint8_t(newHeader >> (8 * i));
    std::memcpy(bytes.data() + 0x40, stub.data(), std::min(stub.size(), size - 0x40));
    return bytes;
}

TEST(WineModule, IsToldByTheMarkInTheStubAlone) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool wines;
    };
    std::vector<std::uint8_t> notMz = image("Wine builtin DLL");
    notMz[0] = 'P';
    for (const Case& c : std::vector<Case>{
             {"wine's library", image("Wine builtin DLL"), true},
             {"wine's placeholder in a prefix", image("Wine placeholder DLL"), false},
             {"a Windows library", image("\x0e\x1f\xba\x0e\x00\xb4\x09\xcd!This program cannot be run in DOS mode."), false},
             {"the mark where the PE header is", image("Wine builtin DLL", 0x40), false},
             {"no DOS header", notMz, false},
             {"headers cut short", image("Wine builtin DLL", 0x80, 0x48), false},
         }) {
        EXPECT_EQ(isWineBuiltinImage(c.bytes.data(), c.bytes.size()), c.wines) << c.what;
    }
    EXPECT_FALSE(isWineBuiltinImage(nullptr, 0));
}

// Where wine is installed, its own d3dcompiler_47.dll is one.
TEST(WineModule, WinesInstalledLibraryIsOne) {
    const std::filesystem::path installed = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/d3dcompiler_47.dll";
    if (!std::filesystem::exists(installed)) GTEST_SKIP() << "wine's library is not installed at " << installed;
    std::ifstream in(installed, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(isWineBuiltinImage(bytes.data(), std::min<std::size_t>(bytes.size(), 4096)));
}

}  // namespace
}  // namespace tpfasm::platform

// D3DDisassemble as the tools call it: the blob's text is taken whole and
// the blob released on every path; a failure status leaves the text alone;
// the library is found at run time, or not used at all when so asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "disassembler/disassemble.h"
#include "platform/d3dcompiler_win32.h"
#include "platform/shader_disassembler.h"
#include "support/corpus.h"

using namespace tpfasm::platform::win32;

namespace {

// A fake library: one blob whose text, status and release count the test
// controls, and a record of how the entry point was called.
struct FakeCall {
    std::int32_t status = 0;
    const char* text = nullptr;
    std::size_t textSize = 0;
    bool handOutBlob = true;
    int releases = 0;
    int calls = 0;
    const void* data = nullptr;
    std::size_t size = 0;
    std::uint32_t flags = 0;
    const char* comments = "unset";
};
FakeCall fake;

std::int32_t TPFASM_WINAPI fakeQueryInterface(Blob*, const void*, void**) {
    return std::int32_t(0x80004002u);
}
std::uint32_t TPFASM_WINAPI fakeAddRef(Blob*) { return 2; }
std::uint32_t TPFASM_WINAPI fakeRelease(Blob*) {
    ++fake.releases;
    return 0;
}
void* TPFASM_WINAPI fakeBufferPointer(Blob*) { return const_cast<char*>(fake.text); }
std::size_t TPFASM_WINAPI fakeBufferSize(Blob*) { return fake.textSize; }

const BlobMethods fakeMethods{fakeQueryInterface, fakeAddRef, fakeRelease, fakeBufferPointer,
                              fakeBufferSize};
Blob fakeBlob{&fakeMethods};

std::int32_t TPFASM_WINAPI fakeDisassemble(const void* data, std::size_t size, std::uint32_t flags,
                                           const char* comments, Blob** out) {
    ++fake.calls;
    fake.data = data;
    fake.size = size;
    fake.flags = flags;
    fake.comments = comments;
    *out = fake.handOutBlob ? &fakeBlob : nullptr;
    return fake.status;
}

class LibraryCall : public ::testing::Test {
protected:
    void SetUp() override { fake = FakeCall{}; }
    std::int32_t call(std::string& text) {
        std::int32_t status = 12345;
        disassembleThrough(fakeDisassemble, input, sizeof input, 2, status, text);
        return status;
    }
    const std::uint8_t input[4] = {'D', 'X', 'B', 'C'};
};

TEST_F(LibraryCall, SuccessTakesTheWholeBlobAndReleasesIt) {
    // A zero byte and the lack of a terminating one: the size decides.
    static const char text[] = "ps_5_0\r\n\0tail";
    fake.text = text;
    fake.textSize = sizeof text - 1;
    fake.status = 1;  // any status of zero or above is success
    std::string out = "old";
    EXPECT_EQ(call(out), 1);
    EXPECT_EQ(out, std::string(text, sizeof text - 1));
    EXPECT_EQ(fake.releases, 1);
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(fake.data, input);
    EXPECT_EQ(fake.size, sizeof input);
    EXPECT_EQ(fake.flags, 2u);
    EXPECT_EQ(fake.comments, nullptr);
}

TEST_F(LibraryCall, FailureKeepsTheTextAndStillReleasesAnyBlob) {
    fake.status = std::int32_t(0x80004005u);
    fake.text = "error text";
    fake.textSize = 10;
    std::string out = "old";
    EXPECT_EQ(call(out), std::int32_t(0x80004005u));
    EXPECT_EQ(out, "old");
    EXPECT_EQ(fake.releases, 1);

    fake = FakeCall{};
    fake.status = std::int32_t(0x80070057u);
    fake.handOutBlob = false;
    EXPECT_EQ(call(out), std::int32_t(0x80070057u));
    EXPECT_EQ(out, "old");
    EXPECT_EQ(fake.releases, 0);
}

TEST_F(LibraryCall, SuccessWithoutTextGivesEmptyText) {
    std::string out = "old";
    fake.handOutBlob = false;
    EXPECT_EQ(call(out), 0);
    EXPECT_EQ(out, "");

    out = "old";
    fake = FakeCall{};  // a blob with a null buffer
    EXPECT_EQ(call(out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(fake.releases, 1);
}

// TPFASM_DISASSEMBLER set to `value` ("" removes it) for the life of the
// object, then put back as it was: the Windows test preset sets it to
// "builtin" so that the other rooms' tests see our own disassembler.
class DisassemblerChoice {
public:
    explicit DisassemblerChoice(const char* value) {
        if (const char* old = std::getenv(name)) previous_ = old;
        _putenv_s(name, value);
    }
    ~DisassemblerChoice() { _putenv_s(name, previous_.c_str()); }
    DisassemblerChoice(const DisassemblerChoice&) = delete;
    DisassemblerChoice& operator=(const DisassemblerChoice&) = delete;

private:
    static constexpr const char* name = "TPFASM_DISASSEMBLER";
    std::string previous_;
};

// Wine and every Windows since 8.1 ship the library: not finding it is a
// fault of the loading, not a reason to skip.
const char* const libraryMissing = "d3dcompiler_47.dll or its D3DDisassemble was not found";

// The tests of the library itself run with the library asked for, wine's
// own as well.
class Library : public ::testing::Test {
protected:
    DisassemblerChoice allowed_{"platform"};
};

std::string readCorpusFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Library, IsLoadedAtRunTimeUnlessOurDisassemblerIsForced) {
    ASSERT_NE(libraryDisassembler(), nullptr) << libraryMissing;
    {
        DisassemblerChoice forced("builtin");
        EXPECT_EQ(libraryDisassembler(), nullptr);
        std::int32_t status = 7;
        std::string text = "old";
        EXPECT_FALSE(disassembleWithLibrary(nullptr, 0, 2, status, text));
        EXPECT_EQ(status, 7);
        EXPECT_EQ(text, "old");
    }
    EXPECT_NE(libraryDisassembler(), nullptr);
}

extern "C" {
__declspec(dllimport) void* TPFASM_WINAPI GetModuleHandleA(const char* moduleName);
__declspec(dllimport) void* TPFASM_WINAPI GetProcAddress(void* module, const char* procName);
}

// Wine's ntdll tells its version; Windows' has no such function.
bool underWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

std::string demoShader() {
    const auto folder = std::filesystem::path(TPFASM_SOURCE_DIR) / "demo" / "DemoGame" / "ShaderCache";
    return readCorpusFile(folder / "3a7c1e90b2d45f68-00.bin");
}

// Wine's own library prints another dialect: unless it is asked for, our
// own disassembler takes its place, and the programs are given a note to
// say so. The platform's library is used as found.
TEST(LibraryChoice, WinesOwnIsSetAsideUnlessAskedFor) {
    DisassemblerChoice usual("");
    const std::string bytes = demoShader();
    ASSERT_FALSE(bytes.empty());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::string ours;
    ASSERT_GE(tpfasm::disassembleShader(data, bytes.size(), 0, ours), 0);
    std::string text;
    ASSERT_GE(tpfasm::platform::disassemble(data, bytes.size(), 0, text), 0);
    if (!underWine()) {
        EXPECT_NE(libraryDisassembler(), nullptr) << libraryMissing;
        EXPECT_FALSE(wineLibrarySetAside());
        EXPECT_EQ(tpfasm::platform::disassemblerNote(), "");
        return;
    }
    EXPECT_EQ(text, ours);
    EXPECT_EQ(libraryDisassembler(), nullptr);
    EXPECT_TRUE(wineLibrarySetAside());
    EXPECT_EQ(tpfasm::platform::disassemblerNote(),
              "d3dcompiler_47.dll is wine's own, which prints another dialect: the built-in disassembler is used "
              "(TPFASM_DISASSEMBLER=platform uses the library)");

    DisassemblerChoice asked("platform");
    ASSERT_NE(libraryDisassembler(), nullptr) << libraryMissing;
    std::string wines;
    ASSERT_GE(tpfasm::platform::disassemble(data, bytes.size(), 0, wines), 0);
    EXPECT_NE(wines, ours);  // the dialect that made it worth setting aside
}

TEST_F(Library, DisassemblesARealShaderAndRefusesGarbage) {
    ASSERT_NE(libraryDisassembler(), nullptr) << libraryMissing;
    const auto root = tpfasm::testing::corpusRoot();
    if (!root) GTEST_SKIP() << tpfasm::testing::corpusMissingMessage();

    // The library's text differs between versions (wine's is its own, and
    // it refuses some shaders), so only the mechanics are checked: success
    // brings text that names the model, failure leaves the text alone.
    const auto entries = tpfasm::testing::readManifest(*root);
    int successes = 0;
    for (std::size_t i = 0; i < entries.size() && i < 40; ++i) {
        const auto& entry = entries[i];
        const std::string bytes = readCorpusFile(*root / (entry.name + ".bin"));
        ASSERT_FALSE(bytes.empty()) << entry.name;
        std::int32_t status = 0;
        std::string text = "old";
        ASSERT_TRUE(disassembleWithLibrary(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size(), 2, status, text));
        if (status >= 0) {
            ++successes;
            EXPECT_NE(text.find(entry.model), std::string::npos) << entry.name;
        } else {
            EXPECT_EQ(text, "old") << entry.name;
        }
    }
    EXPECT_GT(successes, 0);

    std::int32_t status = 0;
    std::string text = "old";
    const std::uint8_t garbage[64] = {'n', 'o', 't', ' ', 'a', ' ', 's', 'h', 'a', 'd', 'e', 'r'};
    ASSERT_TRUE(disassembleWithLibrary(garbage, sizeof garbage, 2, status, text));
    EXPECT_LT(status, 0);
    EXPECT_EQ(text, "old");
}

// The platform layer's disassembler on Windows: the library's text exactly
// as the library returned it, or ours when ours is forced.
TEST_F(Library, PlatformDisassemblerHandsOnItsTextOrOursWhenForced) {
    ASSERT_NE(libraryDisassembler(), nullptr) << libraryMissing;
    const auto root = tpfasm::testing::corpusRoot();
    if (!root) GTEST_SKIP() << tpfasm::testing::corpusMissingMessage();
    // The first shader the library takes (wine's refuses some).
    const auto entries = tpfasm::testing::readManifest(*root);
    std::string bytes;
    std::int32_t libraryStatus = -1;
    std::string libraryText;
    for (std::size_t i = 0; i < entries.size() && i < 40 && libraryStatus < 0; ++i) {
        bytes = readCorpusFile(*root / (entries[i].name + ".bin"));
        ASSERT_TRUE(disassembleWithLibrary(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size(), 2, libraryStatus, libraryText));
    }
    ASSERT_GE(libraryStatus, 0);
    ASSERT_FALSE(libraryText.empty());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::string text = "unset";
    EXPECT_EQ(tpfasm::platform::disassemble(data, bytes.size(), 2, text), libraryStatus);
    EXPECT_EQ(text, libraryText);

    DisassemblerChoice forced("builtin");
    std::string ours = "unset";
    const std::int32_t oursStatus = tpfasm::disassembleShader(data, bytes.size(), 2, ours);
    text = "unset";
    EXPECT_EQ(tpfasm::platform::disassemble(data, bytes.size(), 2, text), oursStatus);
    EXPECT_EQ(text, ours);
}

}  // namespace

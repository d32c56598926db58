// A pass's folder: its names read once, and matched as files.h matches
// every other path, also for files the pass itself creates.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/pass_folder.h"
#include "temp_folder.h"

namespace tpfasm::platform {
namespace {

using Names = std::vector<std::string>;

class PassFolders : public tpfasm::testing::TempFolderTest {};

std::string text(const std::optional<ByteBuffer>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
}

TEST_F(PassFolders, NamesMatchAsEveryOtherPathDoes) {
    put("f/Name.bin", "Name");
    put("f/name.bin", "name");
    put("f/NAME.BIN", "NAME");
    put("f/B.BIN", "B");
    put("f/c.bin", "c");
    put("f/zz.txt", "zz");
    put("f/\xC3\x84rger-Tal.bin", "Ae");  // only ASCII letters fold
    const std::string folder = root() + "/f/";
    PassFolder pass(folder);
    EXPECT_EQ(pass.matching("*.bin"), findFiles(folder + "*.bin"));
    EXPECT_EQ(pass.matching("*.bin"),
              (Names{"B.BIN", "c.bin", "NAME.BIN", "Name.bin", "name.bin", "\xC3\x84rger-Tal.bin"}));
    for (const char* name : {"Name.bin", "name.bin", "NAME.BIN", "nAmE.bIn", "b.bin", "B.BIN", "C.BIN", "zz.TXT",
                             "none.bin", "\xC3\x84RGER-TAL.BIN", "\xC3\xA4rger-tal.bin", "\xC3\x84rger-Tal.bin"})
        EXPECT_EQ(text(pass.read(name)), text(readFile(folder + name))) << name;

    // Written by the pass: an existing file in its own spelling, a new one
    // as asked, and found afterwards whatever the case it is asked in.
    ASSERT_EQ(pass.write("C.Bin", "C", 1), WriteResult::ok);
    EXPECT_EQ(text(readFile(folder + "c.bin")), "C");
    ASSERT_EQ(pass.write("New.Txt", "new", 3), WriteResult::ok);
    ASSERT_EQ(pass.write("NEW.TXT", "NEW", 3), WriteResult::ok);
    EXPECT_EQ(text(pass.read("new.txt")), "NEW");
    EXPECT_EQ(findFiles(folder + "new.*"), Names{"New.Txt"});
    // A name that differs in case alone from a listed one is that file.
    ASSERT_EQ(pass.write("ZZ.txt", "ZZ", 2), WriteResult::ok);
    EXPECT_EQ(text(pass.read("ZZ.txt")), "ZZ");
    EXPECT_EQ(text(pass.read("zZ.txt")), text(readFile(folder + "zZ.txt")));
    EXPECT_EQ(text(pass.read("zZ.txt")), "ZZ");

    // What the folder holds now, from the listing and what the pass wrote:
    // the names and order of a new listing.
    for (const char* name : {"a.txt", "Y.txt", "y.TXT", "b.bin", "\xC3\xA4.txt", "0.txt"})
        ASSERT_EQ(pass.write(name, "w", 1), WriteResult::ok) << name;
    for (const char* pattern : {"*", "*.txt", "*.bin", "?.*", "none"})
        EXPECT_EQ(pass.matchingNow(pattern), PassFolder(folder).matching(pattern)) << pattern;
    EXPECT_EQ(pass.matchingNow("*.txt"), (Names{"0.txt", "a.txt", "New.Txt", "Y.txt", "zz.txt", "\xC3\xA4.txt"}));
}

}  // namespace
}  // namespace tpfasm::platform

#endif

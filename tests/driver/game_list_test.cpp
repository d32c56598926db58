#include "driver/game_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

using Folders = std::vector<std::string>;
using namespace std::string_literals;

struct GameListCase {
    const char* what;
    std::string contents;
    Folders expected;  // "<wd>" stands for the working directory
};

class GameList : public tpfasm::testing::TempFolderTest,
                 public ::testing::WithParamInterface<GameListCase> {};

TEST_P(GameList, GivesTheFolders) {
    const GameListCase& c = GetParam();
    put("gamelist.txt", c.contents);
    Folders expected = c.expected;
    for (std::string& folder : expected) {
        if (folder == "<wd>") folder = root();
    }
    EXPECT_EQ(gameFolders(root()), expected) << c.what;
}

// Longer than the 10000 bytes a list was once cut at: the line across that
// mark is used whole, and the lines after it too.
const std::string longLine(9998, 'x');

// A list of many folders, far past any fixed buffer.
std::string manyLines(Folders& folders) {
    std::string list;
    for (int i = 0; i < 10000; ++i) {
        folders.push_back("Game" + std::to_string(i));
        list += folders.back() + "\r\n";
    }
    return list;
}

Folders manyFolders;
const std::string manyList = manyLines(manyFolders);

INSTANTIATE_TEST_SUITE_P(
    Cases, GameList,
    ::testing::Values(
        GameListCase{"trailing newline", "a\nb\n", {"a", "b"}},
        GameListCase{"no trailing newline", "a\nb", {"a", "b"}},
        GameListCase{"empty line in the middle", "a\n\nb\n", {"a", "", "b"}},
        GameListCase{"trailing blanks and CR go, leading blanks stay", "  a  \r\nb\r\n", {"  a", "b"}},
        GameListCase{"the byte-order mark stays", "\xEF\xBB\xBF" "C:\\Game\r\n", {"\xEF\xBB\xBF" "C:\\Game"}},
        GameListCase{"backslashes stay", "D:\\Games\\One\\\n", {"D:\\Games\\One\\"}},
        GameListCase{"empty file", "", {"<wd>"}},
        GameListCase{"a zero byte first", "\0a\n"s, {"<wd>"}},
        GameListCase{"a line across the old limit", "a\n" + longLine + "yz\nnext\n", {"a", longLine + "yz", "next"}},
        GameListCase{"a line ending at the old limit", "a\n" + longLine + "\nnext\n", {"a", longLine, "next"}},
        GameListCase{"ten thousand folders", manyList, manyFolders}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.what); }));

class MissingGameList : public tpfasm::testing::TempFolderTest {};

TEST_F(MissingGameList, MeansTheWorkingDirectoryAlone) {
    EXPECT_EQ(gameFolders(root()), Folders{root()});
}

}  // namespace
}  // namespace tpfasm

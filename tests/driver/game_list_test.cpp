#include "driver/game_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/temp_folder.h"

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

const std::string longLine(gameListLimit - 2, 'x');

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
        GameListCase{"cut at the limit", "a\n" + longLine + "yz\nnext\n", {"a", longLine}},
        GameListCase{"a line ending at the limit", "a\n" + longLine + "\nnext\n", {"a", longLine}}));

class MissingGameList : public tpfasm::testing::TempFolderTest {};

TEST_F(MissingGameList, MeansTheWorkingDirectoryAlone) {
    EXPECT_EQ(gameFolders(root()), Folders{root()});
}

}  // namespace
}  // namespace tpfasm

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
    Folders expected;  // "LINE:PATH"; "0:<wd>" stands for the working directory
};

// The folders as "LINE:PATH", the working directory as "<wd>".
Folders shown(const std::vector<GameFolder>& folders, const std::string& workingDirectory) {
    Folders lines;
    // The temporary folder has a new path in each run, so the working directory is replaced by a
    // fixed mark. The line number is still printed as found.
    for (const GameFolder& folder : folders)
        lines.push_back(std::to_string(folder.line) + ":" + (folder.path == workingDirectory ? "<wd>" : folder.path));
    return lines;
}

class GameList : public tpfasm::testing::TempFolderTest,
                 public ::testing::WithParamInterface<GameListCase> {};

TEST_P(GameList, GivesTheFolders) {
    const GameListCase& c = GetParam();
    put("gamelist.txt", c.contents);
    EXPECT_EQ(shown(gameFolders(root()), root()), c.expected) << c.what;
}

// Longer than the 10000 bytes a list was once cut at: the line across that
// mark is used whole, and the lines after it too.
const std::string longLine(9998, 'x');

// A list of many folders, far past any fixed buffer.
std::string manyLines(Folders& folders) {
    std::string list;
    // Builds the list and its expected result side by side. Lines count from 1 and names from 0,
    // so i = 0 adds "Game0" to the list and "1:Game0" to the folders.
    for (int i = 0; i < 10000; ++i) {
        folders.push_back(std::to_string(i + 1) + ":Game" + std::to_string(i));
        list += "Game" + std::to_string(i) + "\r\n";
    }
    return list;
}

// Must stand before manyList: objects of one source file are initialized in order, and manyLines
// fills this vector while manyList is being made.
Folders manyFolders;
const std::string manyList = manyLines(manyFolders);

INSTANTIATE_TEST_SUITE_P(
    Cases, GameList,
    ::testing::Values(
        GameListCase{"trailing newline", "a\nb\n", {"1:a", "2:b"}},
        GameListCase{"no trailing newline", "a\nb", {"1:a", "2:b"}},
        GameListCase{"an empty line names no folder", "a\n\nb\n", {"1:a", "3:b"}},
        GameListCase{"nor does a line of blanks or a CR", "\r\n   \n  \r\na\n\n", {"4:a"}},
        GameListCase{"trailing blanks and CR go, leading blanks stay", "  a  \r\nb\r\n", {"1:  a", "2:b"}},
        GameListCase{"the byte-order mark goes", "\xEF\xBB\xBF" "C:\\Game\r\n", {"1:C:\\Game"}},
        GameListCase{"only at the start", "\xEF\xBB\xBF" "a\n\xEF\xBB\xBF" "b\n", {"1:a", "2:\xEF\xBB\xBF" "b"}},
        GameListCase{"a mark before an empty first line", "\xEF\xBB\xBF\r\nGame\r\n", {"2:Game"}},
        GameListCase{"backslashes stay", "D:\\Games\\One\\\n", {"1:D:\\Games\\One\\"}},
        GameListCase{"empty file", "", {"0:<wd>"}},
        GameListCase{"a byte-order mark alone", "\xEF\xBB\xBF", {"0:<wd>"}},
        GameListCase{"empty lines alone", "\n\r\n \n", {"0:<wd>"}},
        GameListCase{"a zero byte first", "\0a\n"s, {"0:<wd>"}},
        GameListCase{"a line across the old limit", "a\n" + longLine + "yz\nnext\n",
                     {"1:a", "2:" + longLine + "yz", "3:next"}},
        GameListCase{"a line ending at the old limit", "a\n" + longLine + "\nnext\n",
                     {"1:a", "2:" + longLine, "3:next"}},
        GameListCase{"ten thousand folders", manyList, manyFolders}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.what); }));

class MissingGameList : public tpfasm::testing::TempFolderTest {};

// No file is put in the folder, and the result is the same as for an empty list.
TEST_F(MissingGameList, MeansTheWorkingDirectoryAlone) {
    EXPECT_EQ(shown(gameFolders(root()), root()), Folders{"0:<wd>"});
}

}  // namespace
}  // namespace tpfasm

#include "platform/relative_path.h"

#include <gtest/gtest.h>

namespace tpfasm::platform {
namespace {

TEST(PathInFolder, AnchorsRelativePathsOnly) {
#ifdef _WIN32
    const std::string sep = "\\";
    EXPECT_EQ(pathInFolder("C:\\run", "D:\\game"), "D:\\game");
    EXPECT_EQ(pathInFolder("C:\\run", "D:game"), "D:game");
#else
    const std::string sep = "/";
#endif
    EXPECT_EQ(pathInFolder("run", "game\\ShaderCache\\"), "run" + sep + "game\\ShaderCache\\");
    EXPECT_EQ(pathInFolder("run/", "game"), "run/game");
    // An empty game-list line searches "\ShaderCache\": the root, as on Windows.
    EXPECT_EQ(pathInFolder("run", "\\ShaderCache\\"), "\\ShaderCache\\");
    EXPECT_EQ(pathInFolder("run", "/abs"), "/abs");
    EXPECT_EQ(pathInFolder("run", " game"), "run" + sep + " game");  // leading blanks stay
    EXPECT_EQ(pathInFolder("", "game"), "game");
}

// Messages show a path with the system's separators, whichever the game
// list used; nothing else of it changes.
TEST(ShownPath, WritesEverySeparatorAsTheSystems) {
#ifdef _WIN32
    EXPECT_EQ(shownPath("C:/run/game\\ShaderCache\\x.bin"), "C:\\run\\game\\ShaderCache\\x.bin");
    EXPECT_EQ(shownPath("Z:\\g3\\\\Mark\\"), "Z:\\g3\\\\Mark\\");
#else
    EXPECT_EQ(shownPath("/game\\ShaderCache\\X.bin"), "/game/ShaderCache/X.bin");
    EXPECT_EQ(shownPath("run/g3\\\\Mark\\"), "run/g3//Mark/");
#endif
    EXPECT_EQ(shownPath(" a b.bin"), " a b.bin");
    EXPECT_EQ(shownPath(""), "");
}

}  // namespace
}  // namespace tpfasm::platform

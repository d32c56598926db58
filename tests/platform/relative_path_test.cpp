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

}  // namespace
}  // namespace tpfasm::platform

// The test program's main for a run of all its tests as one CTest entry:
// exit 77 (told to CTest as a skip) when tests skipped and none failed, so
// a failing test is never shown as a skip.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (status == 0 && run.skipped_test_count() > 0) return 77;
    return status;
}

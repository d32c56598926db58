// The executor of a pass: every file's commit after its work and in file
// order, whatever the number of threads; an error stops the pass at its
// file.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "driver/pass_executor.h"

namespace tpfasm {
namespace {

TEST(PassExecutor, CommitsInFileOrderAfterEachFilesWork) {
    for (unsigned threads : {1u, 2u, 8u, 64u}) {
        constexpr std::size_t count = 2000;
        // Atomic because the work may run on several threads while commits read the flags. The
        // plain vector and bool below are enough only because commits do not overlap.
        std::vector<std::atomic<bool>> worked(count);
        std::vector<std::size_t> committed;
        bool workedBeforeCommit = true;
        PassExecutor(threads).run(
            count, [&](std::size_t i) { worked[i] = true; },
            [&](std::size_t i) {
                // Once false it stays false, so a single early commit is still seen after the
                // pass.
                workedBeforeCommit = workedBeforeCommit && worked[i];
                committed.push_back(i);
            });
        ASSERT_EQ(committed.size(), count) << threads;
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(committed[i], i) << threads;
        EXPECT_TRUE(workedBeforeCommit) << threads;
    }
}

TEST(PassExecutor, AnErrorEndsThePassAtItsFile) {
    for (unsigned threads : {1u, 8u}) {
        // The error is thrown once from the work and once from the commit; both must reach the
        // caller of run as the same exception.
        for (bool inCommit : {false, true}) {
            std::vector<std::size_t> committed;
            const auto fails = [](std::size_t i) {
                if (i == 37) throw std::runtime_error("file 37");
            };
            try {
                PassExecutor(threads).run(
                    100, [&](std::size_t i) { if (!inCommit) fails(i); },
                    [&](std::size_t i) {
                        // Thrown before the push, so file 37 does not count as committed.
                        if (inCommit) fails(i);
                        committed.push_back(i);
                    });
                ADD_FAILURE() << "no error came out";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "file 37");
            }
            // Files 0 to 36, which makes 37. With several threads later files may already have
            // been worked on, but none of them may be committed.
            EXPECT_EQ(committed.size(), 37u) << threads << inCommit;
        }
    }
}

}  // namespace
}  // namespace tpfasm

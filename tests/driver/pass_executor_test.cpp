// The executor of a pass: every file's commit after its work and in file
// order, whatever the number of threads; an error stops the pass at its
// file.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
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

// Threads the system will not make: the executor goes on with those it
// made, or on the calling thread alone, says so once, and every file is
// still worked and committed in order, alongside jobs too.
TEST(PassExecutor, GoesOnWithTheThreadsThatCouldBeMade) {
    for (unsigned made : {0u, 1u, 3u}) {
        std::atomic<unsigned> started{0};
        std::vector<std::string> told;
        ThreadSetup setup;
        setup.start = [&](std::function<void()> body) {
            if (started >= made) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            ++started;
            return std::thread(std::move(body));
        };
        setup.fewer = [&](unsigned threads, unsigned asked, const std::string& why) {
            told.push_back(std::to_string(threads) + " of " + std::to_string(asked) + ": " + why);
        };
        const PassExecutor executor(8, setup);
        for (int pass = 0; pass < 2; ++pass) {
            std::atomic<bool> mainRan{false};
            executor.alongside([&] { mainRan = true; }, [] {}, [] {});
            EXPECT_TRUE(mainRan);
            std::vector<std::size_t> committed;
            executor.run(
                500, [](std::size_t) {}, [&](std::size_t i) { committed.push_back(i); });
            ASSERT_EQ(committed.size(), 500u) << made;
            for (std::size_t i = 0; i < committed.size(); ++i) ASSERT_EQ(committed[i], i) << made;
        }
        ASSERT_EQ(told.size(), 1u) << made;
        EXPECT_EQ(told[0].substr(0, told[0].find(':')), std::to_string(made) + " of 8") << told[0];
        EXPECT_EQ(executor.threads(), made > 1 ? made : 1u);
    }
}

}  // namespace
}  // namespace tpfasm

// The worker threads the host lends a plug-in: every task runs, never more at once than the
// pool's workers, and a wait returns only when all have ended.

#include <maya/MTaskPool.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

TEST(TaskPool, RunsEveryTaskWithAtMostItsWorkersAtOnce) {
    for (const unsigned workers : {1u, 3u}) {
        MTaskPool pool(workers);
        std::atomic<int> running{0};
        std::atomic<int> mostRunning{0};
        std::atomic<int> done{0};
        // Two rounds: the pool is used again after a wait, as a run does scene after scene.
        for (int round = 1; round <= 2; ++round) {
            for (int task = 0; task < 200; ++task) {
                ASSERT_TRUE(pool.submit([&] {
                    const int now = ++running;
                    for (int seen = mostRunning; now > seen && !mostRunning.compare_exchange_weak(seen, now);) {
                    }
                    // Long enough for others to start beside it.
                    for (volatile int spin = 0; spin < 20000; ++spin) {
                    }
                    --running;
                    ++done;
                }));
            }
            ASSERT_TRUE(pool.waitForAll());
            EXPECT_EQ(done.load(), 200 * round) << workers << " workers";
        }
        EXPECT_LE(mostRunning.load(), static_cast<int>(workers));
        EXPECT_GE(mostRunning.load(), 1);
    }
}

TEST(TaskPool, ATaskThatThrowsFailsTheWaitAndNoOtherTask) {
    MTaskPool pool(2);
    std::atomic<int> done{0};
    for (int task = 0; task < 10; ++task) {
        pool.submit([&, task] {
            if (task == 4) throw std::runtime_error("no");
            ++done;
        });
    }
    EXPECT_FALSE(pool.waitForAll());
    EXPECT_EQ(done.load(), 9);
    // The failure was the last wait's: the next one is of its own tasks.
    pool.submit([&] { ++done; });
    EXPECT_TRUE(pool.waitForAll());
    EXPECT_EQ(done.load(), 10);
}

TEST(TaskPool, EndingWaitsForTheTasksSubmitted) {
    std::atomic<int> done{0};
    {
        MTaskPool pool(2);
        for (int task = 0; task < 50; ++task) pool.submit([&] { ++done; });
    }
    EXPECT_EQ(done.load(), 50);
}

}  // namespace

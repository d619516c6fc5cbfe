// The worker threads the host lends a plug-in: every task runs, never more at once than the
// pool's workers, and a wait returns only when all have ended; work handed over in turn on
// them is done in the order given, within its bound.

#include "InTurn.h"

#include <maya/MTaskPool.h>

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <vector>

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

telvorin::Workers workersOf(MTaskPool& pool) {
    return {[&pool](std::function<void()> work) { return static_cast<bool>(pool.submit(std::move(work))); }, [&pool] { pool.waitForAll(); }};
}

TEST(TaskPool, WorkHandedOverInTurnIsDoneInOrderOnWorkersWithinItsWeight) {
    // Three workers, so that a piece started out of turn would be seen.
    MTaskPool pool(3);
    const telvorin::Workers workers = workersOf(pool);
    // A tight bound, which makes the hand-over wait often, and one never reached, which lets
    // it run ahead of the pieces.
    for (const std::size_t mostWeight : {std::size_t(40), std::size_t(1) << 30}) {
        std::vector<int> done;
        std::atomic<std::size_t> weightHeld{0};
        std::atomic<std::size_t> mostHeld{0};
        std::atomic<int> running{0};
        std::atomic<int> mostRunning{0};
        telvorin::InTurn inTurn(&workers, mostWeight);
        for (int piece = 0; piece < 3000; ++piece) {
            // Now and then one heavier than the tight bound, which is taken alone.
            const std::size_t weight = piece % 500 == 7 ? 120 : 1 + piece % 5;
            const std::size_t held = weightHeld += weight;
            for (std::size_t seen = mostHeld; held > seen && !mostHeld.compare_exchange_weak(seen, held);) {
            }
            inTurn.hand(
                [&, piece, weight] {
                    const int now = ++running;
                    for (int seen = mostRunning; now > seen && !mostRunning.compare_exchange_weak(seen, now);) {
                    }
                    // Long enough for a piece started beside it to be seen.
                    for (volatile int spin = 0; spin < 2000; ++spin) {
                    }
                    done.push_back(piece);
                    weightHeld -= weight;
                    --running;
                },
                weight);
        }
        inTurn.finish();
        EXPECT_EQ(mostRunning.load(), 1) << mostWeight;
        ASSERT_EQ(done.size(), 3000u) << mostWeight;
        for (int piece = 0; piece < 3000; ++piece) ASSERT_EQ(done[piece], piece) << mostWeight;
        // What waits, the pieces being done and those being handed over: each at most the
        // bound or one heavy piece.
        if (mostWeight == 40) {
            EXPECT_LE(mostHeld.load(), 3 * 120u);
        }
    }
}

TEST(TaskPool, APieceHandedOverInTurnThatThrowsEndsTheTurnsOnWorkers) {
    MTaskPool pool(2);
    const telvorin::Workers workers = workersOf(pool);
    for (const telvorin::Workers* given : {&workers, static_cast<const telvorin::Workers*>(nullptr)}) {
        std::vector<int> done;
        telvorin::InTurn inTurn(given, 8);
        bool thrown = false;
        try {
            for (int piece = 0; piece < 100; ++piece) {
                inTurn.hand(
                    [&, piece] {
                        if (piece == 20) throw std::bad_alloc();
                        done.push_back(piece);
                    },
                    1);
            }
            inTurn.finish();
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << (given ? "on workers" : "on the spot");
        ASSERT_EQ(done.size(), 20u) << (given ? "on workers" : "on the spot");
        for (int piece = 0; piece < 20; ++piece) EXPECT_EQ(done[piece], piece);
    }
}

}  // namespace

// The command cell shared by the library's threads (writers) and the main
// window's timer (the taker).
#include "RcCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A code written while the timer takes the previous one must not be lost:
// once the writer has stored its last code, that code is either taken or
// still in the cell. Taking in two steps (read, then store 0) loses it
// whenever the write falls between the two.
TEST(RcCommandTest, TheLastCodeWrittenIsNeverLost)
{
    constexpr int kRounds = 20000;
    std::atomic<int32_t> lastTaken{0}; // the last code the taker got
    std::atomic<long> passes{0};       // the taker's loops, each counted after its code is noted
    std::atomic<bool> stop{false};
    std::atomic<int> pause{0};
    g_nRcCommand.store(RC_NONE);

    std::thread taker([&] {
        while (!stop.load()) {
            const int32_t code = TakeRcCommand();
            if (code != RC_NONE) lastTaken.store(code);
            passes.fetch_add(1);
        }
    });
    int lost = 0;
    for (int r = 1; r <= kRounds && lost == 0; ++r) {
        // Two codes, the second after a pause that differs from round to
        // round, so that it often lands while the taker is between reading
        // the first and clearing the cell.
        const int32_t first = 2 * r, last = 2 * r + 1;
        PutRcCommand(first);
        for (int spin = r % 61; spin > 0; --spin) pause.fetch_add(1, std::memory_order_relaxed);
        PutRcCommand(last);
        // Once the cell is empty, a take of `last` may still be noting it:
        // wait until the taker has finished the pass it is in.
        // The waits give the processor up: on a machine with fewer free
        // cores than runnable threads a spin would take the taker's time.
        while (lastTaken.load() != last) {
            if (g_nRcCommand.load() != RC_NONE) {
                std::this_thread::yield();
                continue;
            }
            const long seen = passes.load();
            while (passes.load() < seen + 2) std::this_thread::yield();
            if (lastTaken.load() != last) ++lost;
            break;
        }
    }
    stop.store(true);
    taker.join();
    g_nRcCommand.store(RC_NONE);
    EXPECT_EQ(0, lost);
}

TEST(RcCommandTest, TakingLeavesTheCellEmpty)
{
    PutRcCommand(RC_CLOSE);
    EXPECT_EQ(RC_CLOSE, TakeRcCommand());
    EXPECT_EQ(RC_NONE, TakeRcCommand());
    EXPECT_EQ(RC_NONE, g_nRcCommand.load());
}

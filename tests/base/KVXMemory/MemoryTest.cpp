/*
 * Tests an allocator that keeps a table of its live blocks, which lets it refuse bad frees and
 * report leaks. The tests watch it from outside, through the count of live blocks and the lines
 * added to the KVXMemory log. Both are compared with values taken beforehand, since blocks and
 * lines from elsewhere may already be there. The last test runs many threads at once to see that
 * the count stays exact.
 */
#include "Memory.h"

#include "LogLines.h"
#include "LogWriter.h"
#include "SystemError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Lines of the KVXMemory log that hold `text`.
std::vector<std::string> MemoryLogLinesWith(const std::string& text) { return LogLinesWith("KVXMemory", text); }

// Gives the address in lower-case hex without prefix or padding, so 0x1A2B becomes "1a2b". It has
// to match the way the log writes addresses, or the searches find nothing.
std::string Hex(const void* p)
{
    char text[32];
    snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

class MemoryTest : public testing::Test {
protected:
    void SetUp() override { MakeDirectories(GetLogger()->LogFolder()); }
};

} // namespace

TEST_F(MemoryTest, FreshBlocksAreZeroedAndTracked)
{
    const size_t before = KVXMemLiveBlocks();
    auto* block = static_cast<unsigned char*>(KVMEM_ALLOC(4096));
    ASSERT_NE(nullptr, block);
    // The whole block is checked, not just its start.
    EXPECT_TRUE(std::all_of(block, block + 4096, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(before + 1, KVXMemLiveBlocks());
    KVXMemFree(block);
    EXPECT_EQ(before, KVXMemLiveBlocks());
}

TEST_F(MemoryTest, SizeThatIsNotPositiveIsRefusedWithError87)
{
    const std::string message = "[KVXMemAlloc] the size must be a positive number!";
    // Zero is refused just like a negative size, so callers cannot count on getting an empty
    // block.
    for (int32_t size : {0, -1}) {
        const size_t logged = MemoryLogLinesWith(message).size();
        // Resets the code so that the 87 from the round before cannot pass for this one.
        SetSystemError(0);
        EXPECT_EQ(nullptr, KVMEM_ALLOC(size));
        EXPECT_EQ(87u, GetSystemError());
        const auto lines = MemoryLogLinesWith(message);
        ASSERT_EQ(logged + 1, lines.size());
        EXPECT_NE(std::string::npos, lines.back().find("LogLevel:ERROR"));
        EXPECT_NE(std::string::npos, lines.back().find("CodeFile:Memory.cpp"));
        EXPECT_NE(std::string::npos, lines.back().find("ModName:KVXMemory"));
    }
}

TEST_F(MemoryTest, NullFreeIsRefusedWithError87)
{
    SetSystemError(0);
    KVXMemFree(nullptr);
    EXPECT_EQ(87u, GetSystemError());
    EXPECT_FALSE(MemoryLogLinesWith("[KVXMemFree] memory address is null!").empty());
}

TEST_F(MemoryTest, SecondFreeOfABlockIsRefusedAndLogged)
{
    void* block = KVMEM_ALLOC(16);
    ASSERT_NE(nullptr, block);
    // Taken while the block is live, so one less is expected after the first free and still one
    // less after the second.
    const size_t live = KVXMemLiveBlocks();
    const std::string message = "[KVXMemFree] try to free " + Hex(block) + " failed!";
    const size_t logged = MemoryLogLinesWith(message).size();
    KVXMemFree(block);
    EXPECT_EQ(live - 1, KVXMemLiveBlocks());
    EXPECT_EQ(logged, MemoryLogLinesWith(message).size());

    // Nothing is allocated through KVMEM_ALLOC between the two frees, so the address cannot belong
    // to a newer block that would be freed by mistake.
    KVXMemFree(block); // must not reach the heap a second time
    EXPECT_EQ(live - 1, KVXMemLiveBlocks());
    EXPECT_EQ(logged + 1, MemoryLogLinesWith(message).size());
}

TEST_F(MemoryTest, BlockFromAnotherHeapIsLeftAlone)
{
    // Comes from malloc, so the table has no entry for it. KVXMemFree must log the address and
    // leave the memory to its owner, who frees it below.
    auto* foreign = static_cast<char*>(malloc(8));
    strcpy(foreign, "intact");
    const std::string message = "try to free " + Hex(foreign) + " failed!";
    const size_t logged = MemoryLogLinesWith(message).size();
    KVXMemFree(foreign);
    EXPECT_EQ(logged + 1, MemoryLogLinesWith(message).size());
    EXPECT_STREQ("intact", foreign); // still ours: reading it is fine under ASan
    free(foreign);
}

TEST_F(MemoryTest, LeakReportNamesEveryLiveBlockAndWhereItCameFrom)
{
    // The place is passed by hand, which gives the expected lines a file name and line numbers
    // that do not move when this test is edited.
    void* a = KVXMemAlloc(100, "leaky.cpp", 11);
    void* b = KVXMemAlloc(200, "leaky.cpp", 22);
    const std::string lineA = "100 bytes at " + Hex(a) + " not freed, allocated at leaky.cpp:11";
    const std::string lineB = "200 bytes at " + Hex(b) + " not freed, allocated at leaky.cpp:22";
    const size_t loggedA = MemoryLogLinesWith(lineA).size(), loggedB = MemoryLogLinesWith(lineB).size();
    // The result covers all live blocks, not just these two, hence the comparison with the live
    // count. Reporting frees nothing, so both blocks still have to be freed below.
    const size_t reported = KVXMemReportLeaks();
    EXPECT_EQ(KVXMemLiveBlocks(), reported);
    EXPECT_EQ(loggedA + 1, MemoryLogLinesWith(lineA).size());
    EXPECT_EQ(loggedB + 1, MemoryLogLinesWith(lineB).size());
    KVXMemFree(a);
    KVXMemFree(b);
}

TEST_F(MemoryTest, ThreadsAllocatingAndFreingKeepTheTableExact)
{
    const size_t before = KVXMemLiveBlocks();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            std::vector<void*> blocks;
            // Sizes run from 1 to 64 and start over: i = 63 gives 64 and i = 64 gives 1. The added
            // 1 avoids size 0, which would be refused.
            for (int i = 0; i < 2000; ++i) blocks.push_back(KVMEM_ALLOC(1 + i % 64));
            for (void* b : blocks) KVXMemFree(b);
        });
    // All threads must be finished before the count is read. By then 16000 blocks have come and
    // gone, and a single lost update would leave the number off.
    for (auto& th : threads) th.join();
    EXPECT_EQ(before, KVXMemLiveBlocks());
}

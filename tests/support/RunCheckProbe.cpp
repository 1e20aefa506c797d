// Five tests that pass, for the runner's own test (run-checked-test.sh).
// PONDRA_PROBE_MODE makes the program misbehave the ways a test program can
// while its exit code still says 0, or while a failure hides:
//   exit-early           ends the process with code 0 in the second test
//   crash-after-summary  crashes once gtest's summary is out
//   fail                 the second test fails (a caller's filter or shard
//                        that leaves it out must not hide that)
//   fail-then-exit-zero  the second test fails, and the process ends with
//                        code 0 once gtest's summary is out
//   exit-zero-after-end  the process ends with code 0 once gtest's summary
//                        is out (the control of the two around it)
//   leak                 the second test leaks a block (leak detection must
//                        stay on, whatever the caller's sanitizer options)
//   leak-then-exit-zero  the second test leaks a block, and the process ends
//                        with code 0 once gtest's summary is out, before the
//                        leak check at exit
//   skip-one, skip-all   the second test, or every test, skips itself
//   child-exit-early     the child of the fourth test ends with code 0
//                        before its check
//   child-filter-none    the fourth test starts its child with a filter that
//                        names no test
//   child-skip-one       one of the child's two tests skips itself
//   child-skip-all       both of the child's tests skip themselves
//   own-end-asan, own-end-ubsan, own-end-leak
//                        the child of the fifth test, which ends itself with
//                        code 1 as the test expects, first makes an error
//                        that AddressSanitizer, UndefinedBehaviorSanitizer
//                        or LeakSanitizer reports (natively)
// Without it the program is an honest one and passes.
#include "ChildProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

const char kChildVariable[] = "PONDRA_PROBE_CHILD";

std::string Mode() { return EnvironmentValue("PONDRA_PROBE_MODE"); }

void EndProcessWithSuccess()
{
    std::fflush(stdout);
#ifdef _WIN32
    ExitProcess(0);
#else
    _exit(0);
#endif
}

void Leak()
{
    volatile char* lost = new char[64];
    lost[0] = 1;
    lost = nullptr;
}

void Crash()
{
    std::fflush(stdout);
#ifdef _WIN32
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
#else
    std::raise(SIGSEGV);
#endif
}

class RunCheckProbe : public testing::Test {
protected:
    void SetUp() override
    {
        if (Mode() == "skip-all") GTEST_SKIP() << "probe: every test skips on request";
    }
};

TEST_F(RunCheckProbe, First) { EXPECT_EQ(2, 1 + 1); }

TEST_F(RunCheckProbe, Second)
{
    const std::string mode = Mode();
    if (mode == "exit-early")
        EndProcessWithSuccess();
    if (mode == "crash-after-summary")
        std::atexit(Crash);  // after main returned, so after every listener
    if (mode == "fail" || mode == "fail-then-exit-zero")
        ADD_FAILURE() << "probe: fails on request";
    if (mode == "fail-then-exit-zero" || mode == "exit-zero-after-end" || mode == "leak-then-exit-zero")
        std::atexit(EndProcessWithSuccess);
    if (mode == "leak" || mode == "leak-then-exit-zero")
        Leak();
    if (mode == "skip-one")
        GTEST_SKIP() << "probe: skips on request";
    EXPECT_EQ(4, 2 * 2);
}

TEST_F(RunCheckProbe, Third) { EXPECT_EQ(1, 3 - 2); }

// The other end of the test below, run only in its child process.
TEST_F(RunCheckProbe, DISABLED_ChildSide)
{
    ASSERT_FALSE(EnvironmentValue(kChildVariable).empty()) << "runs only as a child process";
    if (Mode() == "child-exit-early")
        EndProcessWithSuccess();
    if (Mode() == "child-skip-one" || Mode() == "child-skip-all")
        GTEST_SKIP() << "probe: the child skips on request";
    EXPECT_EQ(6, 2 * 3);
}

TEST_F(RunCheckProbe, DISABLED_ChildSideToo)
{
    ASSERT_FALSE(EnvironmentValue(kChildVariable).empty()) << "runs only as a child process";
    if (Mode() == "child-skip-all")
        GTEST_SKIP() << "probe: the child skips on request";
    EXPECT_EQ(8, 2 * 4);
}

TEST_F(RunCheckProbe, Child)
{
    ChildProcess child;
    const char* filter = Mode() == "child-filter-none" ? "RunCheckProbe.DISABLED_NoSuchTest"
                                                       : "RunCheckProbe.DISABLED_ChildSide*";
    ASSERT_TRUE(child.StartSelf(filter, kChildVariable, "1"));
    EXPECT_TRUE(child.WaitForTests(60000));
}

// The other end of the test below: it ends the process itself, with code 1.
TEST_F(RunCheckProbe, DISABLED_EndsItself)
{
    ASSERT_FALSE(EnvironmentValue(kChildVariable).empty()) << "runs only as a child process";
    const std::string mode = Mode();
    if (mode == "own-end-asan") {
        char* block = new char[4];
        volatile int past = 4;
        block[past] = 1;
        delete[] block;
    }
    if (mode == "own-end-ubsan") {
        volatile int large = INT_MAX;
        volatile int one = 1;
        large = large + one;
    }
    if (mode == "own-end-leak")
        Leak();
    std::fflush(stdout);
    std::exit(1);
}

TEST_F(RunCheckProbe, OwnEnd)
{
    ChildProcess child;
    ASSERT_TRUE(child.StartSelf("RunCheckProbe.DISABLED_EndsItself", kChildVariable, "1"));
    EXPECT_TRUE(child.WaitForOwnEnd(60000, 1));
}

}  // namespace

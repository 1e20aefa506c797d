// Three tests that pass, for the runner's own test (run-checked-test.sh).
// PONDRA_PROBE_MODE makes the program misbehave the ways a test program can
// without a failed test: "exit-early" ends the process with code 0 in the
// second test, "crash-after-summary" crashes once gtest's summary is out.
// Without it the program is an honest one and passes.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

void EndProcessWithSuccess()
{
    std::fflush(stdout);
#ifdef _WIN32
    ExitProcess(0);
#else
    _exit(0);
#endif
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

TEST(RunCheckProbe, First) { EXPECT_EQ(2, 1 + 1); }

TEST(RunCheckProbe, Second)
{
    const std::string mode = EnvironmentValue("PONDRA_PROBE_MODE");
    if (mode == "exit-early")
        EndProcessWithSuccess();
    if (mode == "crash-after-summary")
        std::atexit(Crash);  // after main returned, so after every listener
    EXPECT_EQ(4, 2 * 2);
}

TEST(RunCheckProbe, Third) { EXPECT_EQ(1, 3 - 2); }

}  // namespace

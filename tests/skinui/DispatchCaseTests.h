#pragma once
// The tests of a file of hand-written dispatch cases (DispatchCaseRun.h),
// those the dispatch table (DispatchTable.h) cannot express: a test per
// run of a case, which runs it in a child process of its own
// (DispatchChild.h) as the table's pairs run, and passes when the child
// did, and the child's side, which runs the case its parent named (a
// DISABLED_ test: only the child runs it). `Suite` names the test suite,
// `cases` the file's std::vector<TDispatchCase>.
#include "DispatchCaseRun.h"
#include "DispatchChild.h"

#include <gtest/gtest.h>

#include <cstdlib>

#define SKINUI_DISPATCH_CASE_TESTS(Suite, cases)                                                                \
    class Suite : public testing::TestWithParam<TCaseRunId> {};                                                 \
    TEST_P(Suite, NothingFreedIsRead)                                                                           \
    {                                                                                                           \
        EXPECT_TRUE(RunCaseInChild(#Suite "Child.DISABLED_RunCase", kCaseVariable, GetParam().Name()))         \
            << kChildExitCodes;                                                                                 \
    }                                                                                                           \
    INSTANTIATE_TEST_SUITE_P(Cases, Suite, testing::ValuesIn(RunsOf(cases)),                                    \
                             [](const testing::TestParamInfo<TCaseRunId>& info) { return info.param.Name(); }); \
    TEST(Suite##Child, DISABLED_RunCase)                                                                        \
    {                                                                                                           \
        const char* id = std::getenv(kCaseVariable);                                                            \
        if (!id) GTEST_SKIP() << "runs in a child process of the tests above";                                  \
        if (!RunNamedCase(cases, id)) FAIL() << "no case " << id;                                               \
    }

#pragma once
// The record by which a test program's runner tells a complete run from one
// that ended early.
//
// A test program can end with exit code 0 before its last test ran: a test
// or the code under test ends the process (ExitProcess, exit, a forced end
// at quit), and the exit code alone then reads as a pass. The runner
// (tests/support/run-checked.sh) names a file in PONDRA_TEST_RECORD; this
// listener writes into it, once gtest has run every selected test, how many
// were selected, how many ran and whether all passed. A program that ends
// before that leaves the file empty, and the runner fails it.
#include <gtest/gtest.h>

#include <string>

class RunRecord : public testing::EmptyTestEventListener {
public:
    // Takes the record's path from the environment and removes it there, so
    // that a child process running this program again (a test that re-runs
    // itself with a filter) writes no record of its own over this one.
    // Returns null when no runner asked for a record.
    static RunRecord* FromEnvironment();

    void OnTestEnd(const testing::TestInfo& test) override;
    void OnTestProgramEnd(const testing::UnitTest& unit) override;

private:
    explicit RunRecord(const std::string& path) : m_path(path) {}

    std::string m_path;
    int m_ran = 0;
};

#pragma once
// The record by which a test program's runner tells a complete run from one
// that ended early, selected nothing, or skipped everything.
//
// A test program can end with exit code 0 before its last test ran: a test
// or the code under test ends the process (ExitProcess, exit, a forced end
// at quit), and the exit code alone then reads as a pass. Its filter can
// also select no test at all (a renamed suite), or every test it ran can
// have skipped itself. The runner (tests/support/run-checked.sh, or a
// parent test through ChildProcess) names a file in PONDRA_TEST_RECORD; this
// listener writes into it, once gtest has run every selected test:
//
//   selected=<n> ran=<n> skipped=<n> passed=<0|1>
//   skip <Suite.Name>: <reason>          (one line a skipped test)
//   skip <Suite.Name> (in the child of <Suite.Name>): <reason>
//                                        (one line a skipped test of a
//                                        child process, ChildProcess)
//
// A program that ends before that leaves the file empty, and the runner
// fails it. Natively the leak check runs before the record is written
// (CheckLeaksNow), so a leak fails the program even when an exit handler
// ends the process with code 0 before the check at exit would have run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

class RunRecord : public testing::EmptyTestEventListener {
public:
    // Takes the record's path from the environment and removes it there, so
    // that a process this one starts writes no record over this one (a child
    // test process gets a record of its own, ChildProcess).
    // Returns null when no runner asked for a record.
    static RunRecord* FromEnvironment();

    // The skipped tests of a child process the running test started, as
    // its record lists them: they go into this record beside this
    // program's own (and are printed), so the summary lists them too.
    static void NoteChildSkips(const std::vector<std::string>& skips);

    void OnTestPartResult(const testing::TestPartResult& result) override;
    void OnTestEnd(const testing::TestInfo& test) override;
    void OnTestProgramEnd(const testing::UnitTest& unit) override;

    // A record as read back.
    struct Contents {
        bool complete = false; // the first line was there and whole
        int selected = 0;
        int ran = 0;
        int skipped = 0;
        bool passed = false;
        std::vector<std::string> skips; // "<Suite.Name>: <reason>"
    };
    static Contents Read(const std::string& path);
    // Why such a record does not stand for a complete, passed run; empty
    // when it does. A run in which every test skipped fails unless allowed.
    static std::string Fault(const Contents& record, bool maySkipAll);

    static const char kVariable[];

private:
    explicit RunRecord(const std::string& path) : m_path(path) {}

    std::string m_path;
    int m_ran = 0;
    int m_skipped = 0;
    std::string m_skipReason; // of the test now running
    std::vector<std::string> m_skips;

    static RunRecord* s_current; // the one the test main appended, if any
};

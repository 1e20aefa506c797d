/*
 * Collects the outcome of a gtest run through listener callbacks, writes it to a file at the end,
 * and reads and judges such files. During the run, a skip's reason is held from the part result
 * until the test's end, where it joins the skip list. The file is written only at the program's
 * end, so its absence or emptiness marks a run cut short. On the reading side, Read parses the
 * file and Fault turns the result into a message.
 */
#include "RunRecord.h"

#include "TestSupport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

const char RunRecord::kVariable[] = "PONDRA_TEST_RECORD";
RunRecord* RunRecord::s_current = nullptr;

RunRecord* RunRecord::FromEnvironment()
{
    const std::string path = EnvironmentValue(kVariable);
    if (path.empty())
        return nullptr;
    ClearEnvironmentValue(kVariable);
    // Kept in s_current so that the static NoteChildSkips can reach the listener.
    s_current = new RunRecord(path);
    return s_current;
}

// Adds lines to m_skips but leaves m_skipped alone, so a child's skips never make this program
// look wholly skipped to Fault.
void RunRecord::NoteChildSkips(const std::vector<std::string>& skips)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string parent = test ? std::string(test->test_suite_name()) + "." + test->name() : "(no test)";
    for (const std::string& skip : skips) {
        // "<Suite.Name>: <reason>": test names hold no ": ".
        const size_t end = skip.find(": ");
        // The note goes between name and reason: "A.B: slow" becomes "A.B (in the child of C.D):
        // slow". Only the first ": " counts, so a reason may hold more of them.
        const std::string line = end == std::string::npos
                                     ? skip + " (in the child of " + parent + ")"
                                     : skip.substr(0, end) + " (in the child of " + parent + ")" + skip.substr(end);
        std::printf("child skipped %s\n", line.c_str());
        // Without a record the skip is still printed.
        if (s_current) s_current->m_skips.push_back(line);
    }
    std::fflush(stdout);
}

void RunRecord::OnTestPartResult(const testing::TestPartResult& result)
{
    if (!result.skipped())
        return;
    // One line a skip in the record: the reason's own line breaks go.
    std::string reason = result.message();
    for (char& c : reason)
        if (c == '\n' || c == '\r') c = ' ';
    // Held until OnTestEnd, which knows the test's name; a later skip in the same test replaces
    // it.
    m_skipReason = reason.empty() ? "(no reason given)" : reason;
}

void RunRecord::OnTestEnd(const testing::TestInfo& test)
{
    // Tests left out of the run do not count, which keeps m_ran comparable with
    // test_to_run_count().
    if (!test.should_run())
        return;
    ++m_ran;
    if (test.result()->Skipped()) {
        ++m_skipped;
        m_skips.push_back(std::string(test.test_suite_name()) + "." + test.name() + ": " +
                          (m_skipReason.empty() ? "(no reason given)" : m_skipReason));
    }
    // Cleared after each counted test, so that the next one does not inherit its reason.
    m_skipReason.clear();
}

void RunRecord::OnTestProgramEnd(const testing::UnitTest& unit)
{
    // Before the record: once it is written, an exit handler that ends the
    // process with code 0 would pass a leak the check at exit never saw.
    CheckLeaksNow();
    FILE* file = std::fopen(m_path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "run record: cannot write %s\n", m_path.c_str());
        return;
    }
    // Read parses this line with the same format, so the two must change together.
    std::fprintf(file, "selected=%d ran=%d skipped=%d passed=%d\n", unit.test_to_run_count(), m_ran, m_skipped,
                 unit.Passed() ? 1 : 0);
    for (const std::string& skip : m_skips)
        std::fprintf(file, "skip %s\n", skip.c_str());
    std::fclose(file);
}

// A missing or empty file yields no line, so `complete` stays false.
RunRecord::Contents RunRecord::Read(const std::string& path)
{
    Contents record;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // The file is opened as binary, so a Windows line end leaves its '\r' here; the %c below
        // would take it for trailing text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            int passed = -1;
            char end = 0;
            // Exactly 4 conversions are wanted: "passed=1" gives 4, "passed=1x" gives 5 through
            // the %c, and a line cut off after "ran=5" gives 2.
            record.complete = std::sscanf(line.c_str(), "selected=%d ran=%d skipped=%d passed=%d%c", &record.selected,
                                          &record.ran, &record.skipped, &passed, &end) == 4 &&
                              (passed == 0 || passed == 1);
            record.passed = passed == 1;
            first = false;
        } else if (line.compare(0, 5, "skip ") == 0) {
            record.skips.push_back(line.substr(5));
        }
    }
    return record;
}

// The order matters: the counts mean something only in a complete record, and with nothing
// selected the last test would see 0 == 0 and blame skipping.
std::string RunRecord::Fault(const Contents& record, bool maySkipAll)
{
    if (!record.complete)
        return "the test program ended before gtest finished its run: not every selected test ran";
    if (record.selected == 0)
        return "the test program selected no test";
    if (record.ran != record.selected)
        return std::to_string(record.ran) + " of " + std::to_string(record.selected) + " selected tests ran";
    if (!record.passed)
        return "gtest reports a failure";
    if (record.skipped == record.ran && !maySkipAll)
        return "every test it ran was skipped";
    return {};
}

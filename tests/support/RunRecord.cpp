#include "RunRecord.h"

#include "TestSupport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

const char RunRecord::kVariable[] = "PONDRA_TEST_RECORD";

RunRecord* RunRecord::FromEnvironment()
{
    const std::string path = EnvironmentValue(kVariable);
    if (path.empty())
        return nullptr;
    ClearEnvironmentValue(kVariable);
    return new RunRecord(path);
}

void RunRecord::OnTestPartResult(const testing::TestPartResult& result)
{
    if (!result.skipped())
        return;
    // One line a skip in the record: the reason's own line breaks go.
    std::string reason = result.message();
    for (char& c : reason)
        if (c == '\n' || c == '\r') c = ' ';
    m_skipReason = reason.empty() ? "(no reason given)" : reason;
}

void RunRecord::OnTestEnd(const testing::TestInfo& test)
{
    if (!test.should_run())
        return;
    ++m_ran;
    if (test.result()->Skipped()) {
        ++m_skipped;
        m_skips.push_back(std::string(test.test_suite_name()) + "." + test.name() + ": " +
                          (m_skipReason.empty() ? "(no reason given)" : m_skipReason));
    }
    m_skipReason.clear();
}

void RunRecord::OnTestProgramEnd(const testing::UnitTest& unit)
{
    FILE* file = std::fopen(m_path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "run record: cannot write %s\n", m_path.c_str());
        return;
    }
    std::fprintf(file, "selected=%d ran=%d skipped=%d passed=%d\n", unit.test_to_run_count(), m_ran, m_skipped,
                 unit.Passed() ? 1 : 0);
    for (const std::string& skip : m_skips)
        std::fprintf(file, "skip %s\n", skip.c_str());
    std::fclose(file);
}

RunRecord::Contents RunRecord::Read(const std::string& path)
{
    Contents record;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            int passed = -1;
            char end = 0;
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

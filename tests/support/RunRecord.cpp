#include "RunRecord.h"

#include "TestSupport.h"

#include <cstdio>

namespace {
const char kRecordVariable[] = "PONDRA_TEST_RECORD";
}

RunRecord* RunRecord::FromEnvironment()
{
    const std::string path = EnvironmentValue(kRecordVariable);
    if (path.empty())
        return nullptr;
    ClearEnvironmentValue(kRecordVariable);
    return new RunRecord(path);
}

void RunRecord::OnTestEnd(const testing::TestInfo& test)
{
    if (test.should_run())
        ++m_ran;
}

void RunRecord::OnTestProgramEnd(const testing::UnitTest& unit)
{
    FILE* file = std::fopen(m_path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "run record: cannot write %s\n", m_path.c_str());
        return;
    }
    std::fprintf(file, "selected=%d ran=%d passed=%d\n", unit.test_to_run_count(), m_ran,
                 unit.Passed() ? 1 : 0);
    std::fclose(file);
}

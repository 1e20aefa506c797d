#include "ChildProcess.h"

#include "RunRecord.h"
#include "TestSupport.h"

#include <filesystem>

namespace {

// A record file of the child's own, in the temp folder.
std::string NewRecordPath()
{
    std::error_code ec;
    return (std::filesystem::temp_directory_path(ec) / UniqueName("pondra-child-record")).string();
}

bool NamedIn(const std::string& entry, const std::string& name)
{
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}

} // namespace

bool ChildProcess::StartSelf(const std::string& gtestFilter, const std::string& envName, const std::string& envValue)
{
    m_record = NewRecordPath();
    RemoveFile(m_record);
    std::vector<std::string> environment;
    for (const std::string& entry : CurrentEnvironment())
        if (entry.compare(0, 6, "GTEST_") != 0 && !NamedIn(entry, envName) && !NamedIn(entry, RunRecord::kVariable))
            environment.push_back(entry);
    environment.push_back(envName + "=" + envValue);
    environment.push_back(std::string(RunRecord::kVariable) + "=" + m_record);
    return Launch({"--gtest_filter=" + gtestFilter, "--gtest_also_run_disabled_tests"}, environment);
}

ChildProcess::~ChildProcess()
{
    EndChild();
    if (!m_record.empty()) RemoveFile(m_record);
}

testing::AssertionResult ChildProcess::WaitForTests(int timeoutMs)
{
    const int code = Wait(timeoutMs);
    if (code == -1) return testing::AssertionFailure() << "the child did not end within " << timeoutMs << " ms";
    if (code != 0) return testing::AssertionFailure() << "the child ended with exit code " << code;
    const std::string fault = RunRecord::Fault(RunRecord::Read(m_record), false);
    if (!fault.empty()) return testing::AssertionFailure() << "the child exited with code 0, but " << fault;
    return testing::AssertionSuccess();
}

#include "ChildProcess.h"

#include "RunRecord.h"
#include "TestSupport.h"

#include <cctype>
#include <filesystem>

namespace {

// A record file of the child's own, in the temp folder.
std::string NewRecordPath()
{
    std::error_code ec;
    return (std::filesystem::temp_directory_path(ec) / UniqueName("pondra-child-record")).string();
}

// Windows reads variable names without regard to case (a caller's
// "gtest_filter" is GoogleTest's GTEST_FILTER there), so names are compared
// that way on every platform.
bool StartsWithNoCase(const std::string& entry, const std::string& prefix)
{
    if (entry.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(entry[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool NamedIn(const std::string& entry, const std::string& name)
{
    return entry.size() > name.size() && StartsWithNoCase(entry, name) && entry[name.size()] == '=';
}

// The variables by which GoogleTest lets its caller choose the tests: its
// own, and the TESTBRIDGE_ ones a test runner may set for it.
bool ChoosesTests(const std::string& entry)
{
    return StartsWithNoCase(entry, "GTEST_") || StartsWithNoCase(entry, "TESTBRIDGE_");
}

} // namespace

bool ChildProcess::StartSelf(const std::string& gtestFilter, const std::string& envName, const std::string& envValue)
{
    m_record = NewRecordPath();
    RemoveFile(m_record);
    std::vector<std::string> environment;
    for (const std::string& entry : CurrentEnvironment())
        if (!ChoosesTests(entry) && !NamedIn(entry, envName) && !NamedIn(entry, RunRecord::kVariable))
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
    const RunRecord::Contents record = RunRecord::Read(m_record);
    const std::string fault = RunRecord::Fault(record, false);
    if (fault.empty()) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "the child exited with code 0, but " << fault;
    for (const std::string& skip : record.skips) failure << "\n  skipped " << skip;
    return failure;
}

testing::AssertionResult ChildProcess::WaitForOwnEnd(int timeoutMs, int expectedCode)
{
    const int code = Wait(timeoutMs);
    if (code == -1) return testing::AssertionFailure() << "the child did not end within " << timeoutMs << " ms";
    if (code != expectedCode)
        return testing::AssertionFailure() << "the child ended with exit code " << code << ", not " << expectedCode;
    // A child that reached gtest's end (its test failed, say, and gtest
    // ended with the same code) did not end the process itself.
    if (RunRecord::Read(m_record).complete)
        return testing::AssertionFailure() << "the child ended with code " << code
                                           << " through gtest's end, not by ending itself";
    return testing::AssertionSuccess();
}

#include "ChildProcess.h"

#include "RunRecord.h"
#include "TestSupport.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// The first line of a sanitizer's report in a process's output, or nothing:
// ASan and LSan begin theirs with "ERROR: <Name>Sanitizer", UBSan with
// "<file>:<line>:<column>: runtime error:", and each ends with a SUMMARY.
std::string SanitizerReport(const std::string& output)
{
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        for (const char* mark : {"ERROR: ", "SUMMARY: "}) {
            const size_t at = line.find(mark);
            if (at != std::string::npos && line.find("Sanitizer", at) != std::string::npos) return line;
        }
        if (line.find(": runtime error: ") != std::string::npos) return line;
    }
    return {};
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
    m_output = m_record + ".out";
    RemoveFile(m_output);
    m_outputTaken = false;
    m_sanitizerReport.clear();
    return Launch({"--gtest_filter=" + gtestFilter, "--gtest_also_run_disabled_tests"}, environment);
}

ChildProcess::~ChildProcess()
{
    EndChild();
    TakeOutput();
    if (!m_record.empty()) RemoveFile(m_record);
}

void ChildProcess::TakeOutput()
{
    if (m_outputTaken || m_output.empty()) return;
    m_outputTaken = true;
    std::ifstream in(m_output, std::ios::binary);
    if (!in) return; // a Windows child wrote where this program writes
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    RemoveFile(m_output);
    const std::string output = text.str();
    std::printf("---- the child's output ----\n%s%s---- the end of the child's output ----\n", output.c_str(),
                output.empty() || output.back() == '\n' ? "" : "\n");
    std::fflush(stdout);
    m_sanitizerReport = SanitizerReport(output);
}

int ChildProcess::Ended(int timeoutMs)
{
    const int code = Wait(timeoutMs);
    if (code != -1) TakeOutput();
    return code;
}

testing::AssertionResult ChildProcess::WaitForTests(int timeoutMs)
{
    const int code = Ended(timeoutMs);
    if (code == -1) return testing::AssertionFailure() << "the child did not end within " << timeoutMs << " ms";
    if (!m_sanitizerReport.empty())
        return testing::AssertionFailure() << "a sanitizer reported an error in the child (exit code " << code
                                           << "): " << m_sanitizerReport;
    if (code != 0) return testing::AssertionFailure() << "the child ended with exit code " << code;
    const RunRecord::Contents record = RunRecord::Read(m_record);
    const std::string fault = RunRecord::Fault(record, false);
    if (fault.empty()) {
        RunRecord::NoteChildSkips(record.skips);
        return testing::AssertionSuccess();
    }
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "the child exited with code 0, but " << fault;
    for (const std::string& skip : record.skips) failure << "\n  skipped " << skip;
    return failure;
}

testing::AssertionResult ChildProcess::WaitForOwnEnd(int timeoutMs, int expectedCode)
{
    if (expectedCode == kSanitizerExitCode)
        return testing::AssertionFailure() << "no test may expect exit code " << kSanitizerExitCode
                                           << ": it is the sanitizers' own";
    const int code = Ended(timeoutMs);
    if (code == -1) return testing::AssertionFailure() << "the child did not end within " << timeoutMs << " ms";
    if (!m_sanitizerReport.empty())
        return testing::AssertionFailure() << "a sanitizer reported an error in the child (exit code " << code
                                           << "): " << m_sanitizerReport;
    if (code == kSanitizerExitCode)
        return testing::AssertionFailure() << "the child ended with exit code " << code
                                           << ", the sanitizers' own: one of them ended it";
    if (code != expectedCode)
        return testing::AssertionFailure() << "the child ended with exit code " << code << ", not " << expectedCode;
    // A child that reached gtest's end (its test failed, say, and gtest
    // ended with the same code) did not end the process itself.
    if (RunRecord::Read(m_record).complete)
        return testing::AssertionFailure() << "the child ended with code " << code
                                           << " through gtest's end, not by ending itself";
    return testing::AssertionSuccess();
}

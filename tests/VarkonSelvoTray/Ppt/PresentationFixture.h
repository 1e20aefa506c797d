#pragma once
// Fixture of the tests that drive the stand-in presentation programs: both
// stand-ins with record files in a scratch folder, no stand-in running at
// the start and none left at the end, and the test thread in COM's
// multithreaded apartment (the automation's own).
#include "LogLines.h"
#include "Ppt/PowerPointMgr.h"
#include "PresentationStandin.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class PresentationTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the stand-ins asked for and removes the others.
    void Install(bool powerPoint, bool wps);
    // A new automation, once its init task has subscribed to every program
    // in `running` (the ones that run or that COM is to start).
    std::unique_ptr<CPowerPointMgr> StartAutomation(const std::vector<CPresentationStandin*>& running);

    std::unique_ptr<LogWatch> log;
    std::unique_ptr<ScratchFolder> folder;
    std::unique_ptr<CPresentationStandin> powerPoint;
    std::unique_ptr<CPresentationStandin> wps;

private:
    HRESULT m_com = E_FAIL;
};

// True when `above` is higher than `below` in the order of top-level windows.
bool IsAbove(HWND above, HWND below);

// `calls` without the reads: the methods called, in order ("View.Next").
std::vector<std::string> Methods(const std::vector<std::string>& calls);
// Waits until `condition` holds; false after the time-out.
template <typename F> bool WaitUntil(F condition, int timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs);
    while (!condition()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
    return true;
}

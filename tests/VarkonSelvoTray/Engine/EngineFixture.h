#pragma once
// Fixture of the engine tests: a CMainWndDlg whose program folder and data
// folder are fresh scratch folders, wired to a recording view, with a watch
// on the application's log.
#include "MainWndDlg.h"
#include "LogLines.h"
#include "RecordingServer.h"
#include "RecordingView.h"
#include "ScratchFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

class EngineTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Program folder and data folder, each ending in a backslash.
    std::wstring ExeDir() const { return m_folder->At(L"exe") + L"\\"; }
    std::wstring DataDir() const { return m_folder->At(L"data") + L"\\"; }

    std::unique_ptr<ScratchFolder> m_folder;
    std::unique_ptr<CRecordingView> view;
    std::unique_ptr<CMainWndDlg> dlg;
    std::unique_ptr<LogWatch> log;
};

// The engine's forced end at its quit in these tests (EngineTest sets it):
// a test failure that names what was left, then the end of the test program
// with the exit code, never 0.
void FailTestAndEnd(UINT exitCode, const wchar_t* what);

// The stand-in cloud service of this test program (standins/rooms.json
// until a test sets another room table), started on first use.
RecordingServer& StandinCloud();
// Waits until the byte is 0; false after the time-out.
bool WaitForZero(const std::atomic<BYTE>& running, int timeoutMs);
// Waits until the log of this process has a line with `text`.
bool WaitForLog(const LogWatch& log, const std::string& text, int timeoutMs);
// Writes a small text file (UTF-8 bytes).
void WriteText(const std::wstring& path, const std::string& bytes);
std::string ReadText(const std::wstring& path);

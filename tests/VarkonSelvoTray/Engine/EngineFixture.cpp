/*
 * Gives each engine test a fresh window object and supplies polling waits and file helpers. The
 * window object gets a plain pointer to the view, so the view is made before it and destroyed
 * after it. Both waits sleep on the calling thread and run no window messages meanwhile.
 */
#include "EngineFixture.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

void FailTestAndEnd(UINT exitCode, const wchar_t* what)
{
    // Returning would let the test go on with a task or an SDK still
    // running on an object about to go; ending with 0 would pass it.
    ADD_FAILURE() << "The engine ended the process at its quit, leaving " << Utf8(what ? what : L"?")
                  << " (exit code " << exitCode << ").";
    // TerminateProcess flushes no stdio buffers, so the failure text could be lost without these
    // flushes.
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), exitCode ? exitCode : 1);
}

void EngineTest::SetUp()
{
    m_folder = std::make_unique<ScratchFolder>("engine");
    CreateDirectoryW(ExeDir().c_str(), nullptr);
    CreateDirectoryW((ExeDir() + L"config").c_str(), nullptr);
    view = std::make_unique<CRecordingView>();
    dlg = std::make_unique<CMainWndDlg>();
    dlg->m_pfnEndProcess = FailTestAndEnd;
    dlg->InitPaths(ExeDir(), DataDir());
    dlg->SetView(view.get());
    log = std::make_unique<LogWatch>();
}

void EngineTest::TearDown()
{
    // A test may have destroyed the object already; otherwise its tasks end while the view still
    // exists.
    if (dlg) dlg->StopTasks();
    dlg.reset();
    view.reset();
    m_folder.reset();
}

RecordingServer& StandinCloud()
{
    static RecordingServer server;
    // The start is tried once; after a failure each later call fails its test too.
    static const bool started = server.StartCloud();
    if (!started) ADD_FAILURE() << "stand-in cloud: " << server.Error();
    return server;
}

bool WaitForZero(const std::atomic<BYTE>& running, int timeoutMs)
{
    // Counts sleeps, not clock time: with 20 ms it looks five times and sleeps four.
    for (int waited = 0; running != 0; waited += 5) {
        if (waited >= timeoutMs) return false;
        Sleep(5);
    }
    return true;
}

bool WaitForLog(const LogWatch& log, const std::string& text, int timeoutMs)
{
    for (int waited = 0; log.With(text).empty(); waited += 20) {
        if (waited >= timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

void WriteText(const std::wstring& path, const std::string& bytes)
{
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadText(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

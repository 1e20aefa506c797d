// The tray program's entry point: one instance per machine, the main window,
// the message loop.
#include <windows.h>

#include "ComApartment.h"
#include "CrashHandler.h"
#include "Log.h"
#include "MainWindow/MainWnd.h"
#include "TrayInstance.h"
#include "Core/PaintManagerUI.h"
#include "UI/UIResource.h"

#include <memory>
#include <string>

#define START_LOG(level, addLastError, ...) \
    LogW((level), g_strModuleName, __FILE__, __LINE__, (addLastError), __VA_ARGS__)

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    START_LOG(LOG_INFO, 0, L"*************************VarkonSelvo start!*************************");
    SetUnhandledExceptionFilter(TrayunhandledExceptionHandler);

    // A second start wakes the running instance and ends.
    CTrayInstance instance;
    if (instance.Claim() == CTrayInstance::INSTANCE_SECOND) return 0;

    // COM for everything the window and its handlers use on this thread; it
    // is left after the window object is gone.
    CComApartment com;

    SkinUI::CPaintManagerUI::SetInstance(hInstance);
    SkinUI::CUIString skin = SkinUI::CPaintManagerUI::GetInstancePath();
    skin += CMainWnd::kSkinFolder;
    SkinUI::CPaintManagerUI::SetResourcePath(skin);

    std::unique_ptr<CMainWnd> window = std::make_unique<CMainWnd>();
    // Nothing would end the message loop without a window: the failure is
    // logged (and, for a skin that does not fit, shown) and the run ends.
    // A quit that began during the start (the session ended while the window
    // was being made) ran already: the run ends with it, and nothing is shown.
    if (!window->CreateMainWindow()) {
        if (window->StartEndedByQuit()) return 0; // the window object's end finishes the quit
        // The window that was begun posted its quit message while it went:
        // the message box's own loop would end at once on it.
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        const std::wstring message = L"The program cannot start: " + window->GetStartupProblem() + L".";
        MessageBoxW(nullptr, message.c_str(), L"Pondra", MB_OK | MB_ICONERROR | MB_TOPMOST);
        return 0;
    }
    if (!window->QuitBegun()) {
        window->CenterWindow();
        if (IsWindow(window->GetHWND())) ShowWindow(window->GetHWND(), SW_SHOWNORMAL);
    }

    SkinUI::CPaintManagerUI::MessageLoop();
    window.reset();
    return 0;
}

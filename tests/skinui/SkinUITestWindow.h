#pragma once
// A real top-level window driven by a paint manager, with a control tree
// built in code, for the toolkit's window tests. Every control event and
// every notification that reaches the window is recorded.
#include "Core/ContainerUI.h"
#include "Core/ControlUI.h"
#include "Core/NotifyPump.h"
#include "Core/PaintManagerUI.h"
#include "Core/WindowWnd.h"

#include <string>
#include <vector>

// A control that logs the events reaching it as "<event>:<name>", and the
// device contexts it paints into.
class CProbeUI : public SkinUI::CControlUI {
public:
    CProbeUI(const wchar_t* name, std::vector<std::wstring>* log, UINT flags = 0, const wchar_t* className = nullptr);
    const wchar_t* GetClass() const override { return m_className ? m_className : L"ProbeUI"; }
    UINT GetControlFlags() const override { return m_flags; }
    void DoEvent(SkinUI::TControlEvent& event) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    std::vector<HDC> paintedInto;
    std::vector<SkinUI::TControlEvent> events;

private:
    std::vector<std::wstring>* m_log;
    UINT m_flags;
    const wchar_t* m_className;
};

struct TRecordedNotify {
    std::wstring type;
    std::wstring sender;
    std::wstring virtualWnd;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
};

class CTestWindow : public SkinUI::CWindowWnd, public SkinUI::INotifyUI {
public:
    // Client size of every test window, and where it sits on the screen.
    static const int kWidth = 400;
    static const int kHeight = 300;
    static const int kLeft = 100;
    static const int kTop = 100;

    CTestWindow();
    ~CTestWindow() override;

    const wchar_t* GetWindowClassName() const override { return L"SkinUITestWindow"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Notify(SkinUI::TNotifyMsg& msg) override;

    // Creates the window: a visible, unowned popup at kLeft, kTop.
    bool Show();
    // Shows the window, attaches `root` and paints once.
    bool Open(SkinUI::CControlUI* root);
    void Close();
    // The window's pixel at a client point, read back from the screen.
    COLORREF PixelAt(int x, int y);
    std::vector<std::wstring> NotifyTypes() const;
    int CountNotify(const wchar_t* type, const wchar_t* sender = nullptr) const;

    SkinUI::CPaintManagerUI pm;
    std::vector<TRecordedNotify> notes;
};

// The standard tree: a root container (#FF336699) with floating probes
//   A 10,10,110,60 red, tab stop      B 120,10,220,60 green, tab stop
//   C 230,10,330,60 blue, tab stop    D 300,200,400,300 grey, wants the cursor
struct TStandardTree {
    SkinUI::CContainerUI* root;
    CProbeUI* a;
    CProbeUI* b;
    CProbeUI* c;
    CProbeUI* d;
};
TStandardTree BuildStandardTree(std::vector<std::wstring>* log);

// Client coordinates packed as a mouse message's lParam.
LPARAM ClientPoint(int x, int y);
// Screen coordinates of a client point of the test window, as lParam.
LPARAM ScreenPoint(HWND hWnd, int x, int y);

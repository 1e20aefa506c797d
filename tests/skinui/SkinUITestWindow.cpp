/*
 * Gives window tests a real popup window whose events, notifications and pixels can be inspected.
 * CTestWindow binds its paint manager while the window is being created, offers it the later
 * messages first and records the notifications it sends back. CProbeUI controls log the events
 * aimed at them into a vector owned by the test. A test usually builds a tree, passes the root to
 * Open, sends messages or real input, and then compares the logs.
 */
#include "SkinUITestWindow.h"

#include "SkinUITestSupport.h"

using namespace SkinUI;

namespace {

const wchar_t* EventName(int type)
{
    switch (type) {
    case UIEVT_KEYDOWN: return L"keydown";
    case UIEVT_KEYUP: return L"keyup";
    case UIEVT_CHAR: return L"char";
    case UIEVT_SYSKEY: return L"syskey";
    case UIEVT_MOUSEMOVE: return L"move";
    case UIEVT_MOUSELEAVE: return L"leave";
    case UIEVT_MOUSEENTER: return L"enter";
    case UIEVT_MOUSEHOVER: return L"hover";
    case UIEVT_BUTTONDOWN: return L"down";
    case UIEVT_BUTTONUP: return L"up";
    case UIEVT_RBUTTONDOWN: return L"rdown";
    case UIEVT_DBLCLICK: return L"dblclick";
    case UIEVT_CONTEXTMENU: return L"contextmenu";
    case UIEVT_SCROLLWHEEL: return L"wheel";
    case UIEVT_KILLFOCUS: return L"killfocus";
    case UIEVT_SETFOCUS: return L"setfocus";
    case UIEVT_WINDOWSIZE: return L"windowsize";
    case UIEVT_SETCURSOR: return L"setcursor";
    case UIEVT_TIMER: return L"timer";
    case UIEVT_STYLESHEET: return L"stylesheet";
    // Event types without a name here still leave an entry in the log.
    default: return L"other";
    }
}

} // namespace

// The log and className are kept as bare pointers, so both must outlive the control.
CProbeUI::CProbeUI(const wchar_t* name, std::vector<std::wstring>* log, UINT flags, const wchar_t* className)
    : m_log(log), m_flags(flags), m_className(className)
{
    SetName(name);
}

void CProbeUI::DoEvent(TControlEvent& event)
{
    // Only the events aimed at this control; bubbled ones are the parent's.
    // Focus loss names the next control, a style-sheet switch the root.
    if (event.pSender == nullptr || event.pSender == this || event.Type == UIEVT_KILLFOCUS ||
        event.Type == UIEVT_STYLESHEET) {
        m_log->push_back(std::wstring(EventName(event.Type)) + L":" + GetName().GetData());
        // Keeps a copy, taken before the base handles the event, so later changes to it do not
        // show here.
        events.push_back(event);
    }
    CControlUI::DoEvent(event);
}

void CProbeUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    // The handles serve for comparison only; a device context may be gone once painting ends.
    paintedInto.push_back(hDC);
    CControlUI::DoPaint(hDC, rcPaint);
}

CTestWindow::CTestWindow() { CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr)); }

// Destroys the window while pm and notes still exist, because the messages sent during destruction
// come back through HandleMessage.
CTestWindow::~CTestWindow() { Close(); }

LRESULT CTestWindow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The manager needs the window handle, so it is bound here and not in the constructor.
    // Returning 0 lets the creation go on.
    if (uMsg == WM_CREATE) {
        pm.Init(m_hWnd);
        pm.AddNotifier(this);
        return 0;
    }
    // Clicks with real input must not activate the window: without a window
    // manager an active window takes seconds to go away under Wine.
    if (uMsg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    LRESULT lRes = 0;
    // The base sees only the messages that the manager did not answer.
    if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CTestWindow::Notify(TNotifyMsg& msg)
{
    // Stores the sender's name instead of its pointer, so the record stays readable after the
    // control is destroyed. A notification without a sender gets an empty name. The thread is
    // noted so that a test can check where the handler ran.
    notes.push_back(TRecordedNotify{msg.sType.GetData(), msg.pSender ? msg.pSender->GetName().GetData() : L"",
                                    msg.sVirtualWnd.GetData(), msg.wParam, msg.lParam, GetCurrentThreadId()});
}

bool CTestWindow::Show()
{
    if (!Create(nullptr, L"SkinUI test", WS_POPUP, 0, kLeft, kTop, kWidth, kHeight)) return false;
    // Shown without activation: under Wine without a window manager an
    // activated window takes two seconds to be destroyed. The keyboard focus
    // still works.
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    return true;
}

bool CTestWindow::Open(CControlUI* root)
{
    if (!Show()) return false;
    // On failure the window stays open until Close, and root is not deleted here.
    if (!pm.AttachDialog(root)) return false;
    UpdateWindow(m_hWnd);
    // Gives messages queued by the attach and the first paint time to be handled before the test
    // begins.
    PumpFor(50);
    return true;
}

void CTestWindow::Close()
{
    if (m_hWnd) DestroyWindow(m_hWnd);
}

COLORREF CTestWindow::PixelAt(int x, int y)
{
    HDC window = GetDC(m_hWnd);
    HDC memory = CreateCompatibleDC(window);
    // A bitmap of one pixel at 32 bits, whose memory can be read directly through `bits`.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 1;
    bi.bmiHeader.biHeight = 1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, 1, 1, window, x, y, SRCCOPY);
    // GDI may batch the copy; without the flush the memory could be read before the pixel has
    // arrived.
    GdiFlush();
    const DWORD bgrx = *static_cast<DWORD*>(bits);
    // The bitmap must be out of the device context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(m_hWnd, window);
    // The bitmap holds blue in its lowest byte and COLORREF holds red there, so the ends are
    // swapped: 0x00336699 becomes RGB(0x33, 0x66, 0x99).
    return RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF);
}

std::vector<std::wstring> CTestWindow::NotifyTypes() const
{
    std::vector<std::wstring> types;
    for (const auto& n : notes) types.push_back(n.type + L":" + n.sender);
    return types;
}

// A null sender counts the notifications of this type from every control.
int CTestWindow::CountNotify(const wchar_t* type, const wchar_t* sender) const
{
    int n = 0;
    for (const auto& note : notes)
        if (note.type == type && (!sender || note.sender == sender)) ++n;
    return n;
}

// The probes keep the log pointer, so the log must outlive the tree. The boxes do not overlap: A,
// B and C stand in a row with gaps of 10, and D fills the lower right corner of the 400 by 300
// client area. This leaves bare root between them to aim at.
TStandardTree BuildStandardTree(std::vector<std::wstring>* log)
{
    TStandardTree t;
    t.root = new CContainerUI;
    t.root->SetName(L"root");
    t.root->SetAttribute(L"bkcolor", L"#FF336699");
    t.a = new CProbeUI(L"A", log, UIFLAG_TABSTOP);
    t.b = new CProbeUI(L"B", log, UIFLAG_TABSTOP);
    t.c = new CProbeUI(L"C", log, UIFLAG_TABSTOP);
    t.d = new CProbeUI(L"D", log, UIFLAG_SETCURSOR);
    t.a->ApplyAttributeList(L"float=\"true\" pos=\"10,10,110,60\" bkcolor=\"#FFFF0000\"");
    t.b->ApplyAttributeList(L"float=\"true\" pos=\"120,10,220,60\" bkcolor=\"#FF00FF00\"");
    t.c->ApplyAttributeList(L"float=\"true\" pos=\"230,10,330,60\" bkcolor=\"#FF0000FF\"");
    t.d->ApplyAttributeList(L"float=\"true\" pos=\"300,200,400,300\" bkcolor=\"#FF808080\"");
    t.root->Add(t.a);
    t.root->Add(t.b);
    t.root->Add(t.c);
    t.root->Add(t.d);
    return t;
}

// Each coordinate keeps only its low 16 bits, x in the low word and y in the high word.
LPARAM ClientPoint(int x, int y) { return MAKELPARAM(x, y); }

LPARAM ScreenPoint(HWND hWnd, int x, int y)
{
    POINT pt = {x, y};
    // Converts in place, so the result depends on where the window is at the time of the call.
    ClientToScreen(hWnd, &pt);
    return MAKELPARAM(pt.x, pt.y);
}

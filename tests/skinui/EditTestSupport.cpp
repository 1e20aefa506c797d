/*
 * Drives a real edit window with synthetic keyboard and mouse input and reads back what the window
 * did. Input passes through the system queue, so the key helpers pump messages after sending,
 * which lets the window react before the next step. The fixture makes the root first, the test
 * adds its edits, and Open then shows the window and clears the notifications gathered so far. A
 * modal message box would hold up the test thread, so a second thread finds, records and closes
 * them.
 */
#include "EditTestSupport.h"

#include "SkinUITestSupport.h"

using namespace SkinUI;

namespace {

void SendKey(WORD vk, WORD scan, DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

} // namespace

void TypeText(const std::wstring& text)
{
    for (wchar_t ch : text) {
        // With KEYEVENTF_UNICODE the virtual key must be 0 and the scan field carries one UTF-16
        // unit; a surrogate pair goes in as two units.
        SendKey(0, ch, KEYEVENTF_UNICODE);
        SendKey(0, ch, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
        PumpFor(5);
    }
    PumpFor(20);
}

void KeyDown(WORD vk)
{
    // The key stays down until KeyUp, so a modifier can be held around a KeyTap.
    SendKey(vk, static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)), 0);
    PumpFor(20);
}

void KeyUp(WORD vk)
{
    SendKey(vk, static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)), KEYEVENTF_KEYUP);
    PumpFor(20);
}

void KeyTap(WORD vk)
{
    KeyDown(vk);
    KeyUp(vk);
}

void CEditTestWindow::Notify(TNotifyMsg& msg)
{
    CTestWindow::Notify(msg);
    if (hook) hook(msg);
}

CEditUI* AddEdit(CContainerUI* root, const wchar_t* name, const RECT& rc, const wchar_t* attributes)
{
    CEditUI* edit = new CEditUI;
    edit->SetName(name);
    edit->SetAttribute(L"float", L"true");
    edit->SetFixedXY(SIZE{rc.left, rc.top});
    edit->SetFixedWidth(rc.right - rc.left);
    edit->SetFixedHeight(rc.bottom - rc.top);
    // Applied after the defaults, so the caller's attributes can override the placement set above.
    if (attributes) edit->ApplyAttributeList(attributes);
    root->Add(edit);
    return edit;
}

CContainerUI* NewEditRoot(DWORD bkcolor)
{
    CContainerUI* root = new CContainerUI;
    root->SetName(L"root");
    root->SetBkColor(bkcolor);
    return root;
}

// m_thread is the last member declared, so the flag, the mutex and the list exist before Run uses
// them.
CMessageBoxWatcher::CMessageBoxWatcher() : m_stop(false), m_thread([this] { Run(); }) {}

CMessageBoxWatcher::~CMessageBoxWatcher()
{
    // Run tests the flag between passes, so the join may first wait for the boxes already found.
    m_stop = true;
    m_thread.join();
}

std::vector<std::wstring> CMessageBoxWatcher::Texts()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_texts;
}

void CMessageBoxWatcher::Run()
{
    struct TFound {
        std::vector<HWND> boxes;
    };
    while (!m_stop) {
        TFound found;
        EnumWindows(
            [](HWND hWnd, LPARAM data) -> BOOL {
                DWORD pid = 0;
                GetWindowThreadProcessId(hWnd, &pid);
                if (pid == GetCurrentProcessId() && IsWindowVisible(hWnd) && ClassOf(hWnd) == L"#32770")
                    reinterpret_cast<TFound*>(data)->boxes.push_back(hWnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        for (HWND box : found.boxes) {
            std::wstring text;
            for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                const std::wstring t = WindowText(child);
                if (ClassOf(child) == L"Static" && !t.empty()) text = t;
            }
            {
                std::lock_guard<std::mutex> lock(m_lock);
                // Stored before OK is posted, so the text is in the list by the time the box
                // closes and its caller goes on.
                m_texts.push_back(text);
            }
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            // Not counted twice while it closes.
            for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(5);
        }
        Sleep(10);
    }
}

HWND FocusWindow() { return GetFocus(); }

std::wstring ClassOf(HWND hWnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hWnd, name, 64);
    return name;
}

std::wstring WindowText(HWND hWnd)
{
    const int length = GetWindowTextLengthW(hWnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(hWnd, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::wstring TextOf(CEditUI* edit) { return edit->GetText().GetData(); }

void CEditWindowFixture::SetUp() { root = NewEditRoot(); }

void CEditWindowFixture::Open()
{
    wnd.pm.SetDefaultFont(L"Microsoft YaHei", 16, false, false, false);
    ASSERT_TRUE(wnd.Open(root));
    SetForegroundWindow(wnd.GetHWND());
    ClickAway();
    // Drops what opening and the click caused, so a test sees its own notifications.
    wnd.notes.clear();
}

void CEditWindowFixture::ClickInside(const RECT& rc)
{
    // Alternates between -6 and +6: for a rectangle from x 100 to 200 the clicks land at 144, then
    // 156.
    const int shift = (m_nClicks++ % 2) * 12 - 6;
    MouseClick(wnd.GetHWND(), (rc.left + rc.right) / 2 + shift, (rc.top + rc.bottom) / 2);
}

HWND CEditWindowFixture::ClickInto(CEditUI* edit)
{
    ClickInside(edit->GetPos());
    PumpUntil([edit] { return edit->GetNativeEditHWND() != nullptr; }, 2000);
    // Null if no native window appeared within the two seconds.
    return edit->GetNativeEditHWND();
}

void CEditWindowFixture::ClickOn(CControlUI* control)
{
    ClickInside(control->GetPos());
    PumpFor(30);
}

void CEditWindowFixture::ClickAway()
{
    ClickInside(RECT{CTestWindow::kWidth - 30, CTestWindow::kHeight - 20, CTestWindow::kWidth, CTestWindow::kHeight});
    PumpFor(30);
}

std::vector<std::wstring> CEditWindowFixture::Notes(const wchar_t* sender) const
{
    std::vector<std::wstring> types;
    for (const auto& n : wnd.notes)
        if (n.sender == sender) types.push_back(n.type);
    return types;
}

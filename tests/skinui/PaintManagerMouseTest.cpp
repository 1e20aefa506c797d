// Mouse messages sent to a real window become control events.
#include "PaintManagerTestFixture.h"

#include <commctrl.h>

using namespace SkinUI;

namespace {

TEST_F(PaintManagerTest, MovingBetweenControlsSendsLeaveEnterMove)
{
    // The first move inside a control gives an enter and then a move. Later moves inside the same
    // control give just the move, and a change of control reports the leave first.
    Send(WM_MOUSEMOVE, 0, ClientPoint(50, 30));
    EXPECT_EQ((Log{L"enter:A", L"move:A"}), TakeLog());
    Send(WM_MOUSEMOVE, 0, ClientPoint(60, 40));
    EXPECT_EQ((Log{L"move:A"}), TakeLog());
    Send(WM_MOUSEMOVE, 0, ClientPoint(150, 30));
    EXPECT_EQ((Log{L"leave:A", L"enter:B", L"move:B"}), TakeLog());
    Send(WM_MOUSEMOVE, 0, ClientPoint(200, 150));  // the root, which records nothing
    EXPECT_EQ((Log{L"leave:B"}), TakeLog());
    const POINT last = wnd.pm.GetMousePos();
    EXPECT_EQ(200, last.x);
    EXPECT_EQ(150, last.y);
}

TEST_F(PaintManagerTest, LeavingTheWindowEndsTheHover)
{
    Send(WM_MOUSEMOVE, 0, ClientPoint(50, 30));
    TakeLog();
    // Leaving ends the hover without any new control being entered. It also ends the tracking
    // state, so the repeated message below has no effect.
    Post(WM_MOUSELEAVE, 0, 0);
    PumpFor(30);
    EXPECT_EQ((Log{L"leave:A"}), TakeLog());
    Post(WM_MOUSELEAVE, 0, 0);  // not tracking any more: nothing to leave
    PumpFor(30);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PaintManagerTest, DragStaysWithTheControlPressedAndReleasesCapture)
{
    Send(WM_MOUSEMOVE, 0, ClientPoint(50, 30));
    TakeLog();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(50, 30));
    // The focus moves before the button event is delivered, so a handler for the press already
    // finds A focused.
    EXPECT_EQ((Log{L"setfocus:A", L"down:A"}), TakeLog());
    EXPECT_EQ(wnd.GetHWND(), GetCapture());
    EXPECT_TRUE(wnd.pm.IsCaptured());
    EXPECT_EQ(MK_LBUTTON, tree.a->events.back().wKeyState);
    // The hover moved from the root onto A, whose enter bubbled up to the
    // root: a container notifies both.
    EXPECT_EQ((Log{L"mouseleave:root", L"mouseenter:root", L"setfocus:A"}), wnd.NotifyTypes());

    // Hover and drag are tracked separately: leave and enter follow the pointer to B, while the
    // move itself goes to A, which was pressed.
    Send(WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(150, 30));
    EXPECT_EQ((Log{L"leave:A", L"enter:B", L"move:A"}), TakeLog());
    Send(WM_LBUTTONUP, 0, ClientPoint(150, 30));
    EXPECT_EQ((Log{L"up:A"}), TakeLog());
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_FALSE(wnd.pm.IsCaptured());
    // B was already entered during the drag, so after the release it gets a move but no second
    // enter.
    Send(WM_MOUSEMOVE, 0, ClientPoint(160, 30));
    EXPECT_EQ((Log{L"move:B"}), TakeLog());
}

TEST_F(PaintManagerTest, ButtonUpOutsideStillGoesToThePressedControl)
{
    Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(170, 30));
    TakeLog();
    // The point lies outside B, and the release is still delivered there because of the press. It
    // also clears the pressed control, so the next release is dropped.
    Send(WM_LBUTTONUP, 0, ClientPoint(390, 10));
    EXPECT_EQ((Log{L"up:B"}), TakeLog());
    Send(WM_LBUTTONUP, 0, ClientPoint(170, 30));  // no pressed control any more
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PaintManagerTest, DoubleClickAndRightClick)
{
    tree.c->SetContextMenuUsed(true);
    // A double click makes A the pressed control just as a single press does, so the following
    // button-up belongs to A although the focus was never moved.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, ClientPoint(60, 30));
    EXPECT_EQ((Log{L"dblclick:A"}), TakeLog());  // no focus change on a double click
    EXPECT_EQ(0u, tree.a->events.back().wParam);
    Send(WM_LBUTTONUP, 0, ClientPoint(60, 30));
    EXPECT_EQ((Log{L"up:A"}), TakeLog());

    Send(WM_RBUTTONDOWN, MK_RBUTTON, ClientPoint(280, 30));
    EXPECT_EQ((Log{L"setfocus:C", L"rdown:C"}), TakeLog());
    EXPECT_EQ(wnd.GetHWND(), GetCapture());
    wnd.notes.clear();
    // This message carries screen coordinates, unlike the button messages, which use client ones.
    // Handling it also gives up the capture that the right press took.
    Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd.GetHWND()), ScreenPoint(wnd.GetHWND(), 280, 30));
    EXPECT_EQ((Log{L"contextmenu:C"}), TakeLog());
    EXPECT_EQ((Log{L"menu:C"}), wnd.NotifyTypes());
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(PaintManagerTest, WheelScrollsTheControlUnderThePointer)
{
    // The wheel distance is a signed value in the high word, so -120 has to pass through WORD to
    // keep its bits. The position is in screen coordinates.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), ScreenPoint(wnd.GetHWND(), 170, 30));
    EXPECT_EQ((Log{L"wheel:B", L"enter:B", L"move:B"}), TakeLog());
    // A wheel turn is followed by a mouse move, so the first turn records wheel, enter and move at
    // 0 to 2. That puts the second wheel event at index 3.
    EXPECT_EQ(1u, tree.b->events[0].wParam);  // down
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), ScreenPoint(wnd.GetHWND(), 170, 30));
    EXPECT_EQ((Log{L"wheel:B", L"move:B"}), TakeLog());
    EXPECT_EQ(0u, tree.b->events[3].wParam);  // up
}

// Stores a match through the pointer passed as the parameter. It returns TRUE even after a match,
// so the search goes on and the last tooltip window found wins.
BOOL CALLBACK FindTooltip(HWND h, LPARAM found)
{
    wchar_t cls[64] = {0};
    GetClassNameW(h, cls, 64);
    if (wcscmp(cls, TOOLTIPS_CLASSW) == 0) *reinterpret_cast<HWND*>(found) = h;
    return TRUE;
}

TEST_F(PaintManagerTest, HoverShowsTheControlsTooltip)
{
    tree.b->SetToolTip(L"开始投屏");
    Send(WM_MOUSEMOVE, 0, ClientPoint(170, 30));
    TakeLog();
    EXPECT_EQ(0, Send(WM_MOUSEHOVER, 0, ClientPoint(170, 30)));
    EXPECT_EQ((Log{L"hover:B"}), TakeLog());

    HWND tooltip = nullptr;
    // A tooltip is a top-level window owned by the skinned one, not its child, so a search through
    // the child windows would miss it.
    EnumThreadWindows(GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&tooltip));
    ASSERT_NE(nullptr, tooltip);
    EXPECT_EQ(wnd.GetHWND(), GetWindow(tooltip, GW_OWNER));
    EXPECT_EQ(1, SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
    wchar_t text[80] = {0};
    TOOLINFOW ti = {};
    // This size ends before the structure's reserved last field, a layout that older common
    // controls accept as well.
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = wnd.GetHWND();
    // The window handle and this id together name the tool. Both must match what the manager
    // registered, or the text comes back empty.
    ti.uId = reinterpret_cast<UINT_PTR>(wnd.GetHWND());
    ti.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(std::wstring(L"开始投屏"), text);
}

TEST_F(PaintManagerTest, SetCursorGoesToAControlThatAsksForIt)
{
    // The real pointer rests over D, which wants set-cursor events.
    EXPECT_EQ(TRUE, Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd.GetHWND()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ((Log{L"setcursor:D"}), TakeLog());
    Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd.GetHWND()), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
    EXPECT_TRUE(TakeLog().empty());
    // While a drag holds the mouse nobody is asked.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(50, 30));
    TakeLog();
    EXPECT_EQ(TRUE, Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd.GetHWND()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_TRUE(TakeLog().empty());
    Send(WM_LBUTTONUP, 0, ClientPoint(50, 30));
}

TEST_F(PaintManagerTest, HitTestsSkipRandomAndMouselessControls)
{
    tree.a->SetRandom(true);
    Send(WM_MOUSEMOVE, 0, ClientPoint(50, 30));
    EXPECT_TRUE(TakeLog().empty());
    // The empty log alone would not prove much, because the root records nothing. The direct hit
    // test shows that the search passes through A to the root behind it.
    EXPECT_EQ(tree.root, wnd.pm.FindControlAt(POINT{50, 30}));
    tree.a->SetRandom(false);
    tree.a->SetMouseEnabled(false);
    EXPECT_EQ(tree.root, wnd.pm.FindControlAt(POINT{50, 30}));
    tree.a->SetMouseEnabled(true);
    EXPECT_EQ(tree.a, wnd.pm.FindControlAt(POINT{50, 30}));
}

struct ReflectTarget {
    // Static because the window procedure has no object to work on. It outlives a single test run,
    // so the test clears it before sending.
    static std::vector<std::pair<UINT, WPARAM>> seen;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        // Reflected messages arrive with 0x2000 added to their number, so WM_COMMAND, 0x0111, is
        // seen as 0x2111. The unusual return value shows that the child's answer travels back
        // through the parent to the sender.
        if (m >= 0x2000 && m < 0x3000) {
            seen.emplace_back(m, w);
            return 1234;
        }
        return DefWindowProcW(h, m, w, l);
    }
};
std::vector<std::pair<UINT, WPARAM>> ReflectTarget::seen;

TEST_F(PaintManagerTest, ChildNotificationsAreReflectedToTheChild)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ReflectTarget::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SkinUIReflectTarget";
    RegisterClassW(&wc);
    HWND child = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD, 0, 0, 10, 10, wnd.GetHWND(), nullptr,
                                 wc.hInstance, nullptr);
    ASSERT_NE(nullptr, child);
    ReflectTarget::seen.clear();

    EXPECT_EQ(1234, Send(WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), reinterpret_cast<LPARAM>(child)));
    EXPECT_EQ(1234, Send(WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(child)));
    EXPECT_EQ(1234, Send(WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(child)));
    // For WM_NOTIFY the child is found through the first field of this header. The messages above
    // carry the child handle in their last parameter instead.
    NMHDR header = {child, 5, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(1234, Send(WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&header)));
    EXPECT_EQ(0, Send(WM_COMMAND, 7, 0));  // a menu command has no child to go back to
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {0x2111, MAKEWPARAM(3, BN_CLICKED)}, {0x2133, 0}, {0x2138, 0}, {0x204E, 5}};
    EXPECT_EQ(expected, ReflectTarget::seen);
    DestroyWindow(child);
}

} // namespace

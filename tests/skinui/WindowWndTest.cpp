/*
 * Runs CWindowWnd against real windows: creating, superclassing, subclassing, destroying and
 * centring them. CPlainWnd logs what reaches its HandleMessage and OnFinalMessage, and the tests
 * compare those logs with what the system reports for the same handle. Destruction is checked in
 * two stages: HasWindow turns false as soon as DestroyWindow returns, but OnFinalMessage arrives
 * later, so a test has to pump messages before it looks at finalHandles.
 */
#include "Core/PaintManagerUI.h"
#include "Core/WindowWnd.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace SkinUI;

namespace {

class CPlainWnd : public CWindowWnd {
public:
    CPlainWnd() { CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr)); }
    const wchar_t* GetWindowClassName() const override { return L"SkinUIPlainWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // Logged before it is answered, so the log also holds messages that the base class goes on
        // to handle.
        seen.push_back(uMsg);
        // A marker reply: getting 77 back from SendMessageW shows that the message came through
        // this object and not just a default procedure.
        if (uMsg == WM_USER + 7) return 77;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    void OnFinalMessage(HWND hWnd) override
    {
        finalHandles.push_back(hWnd);
        // GetHWND is read inside the callback because the object should have dropped its handle by
        // then; the argument is what still names the window.
        handleDuringFinal = GetHWND();
    }

    std::vector<UINT> seen;
    std::vector<HWND> finalHandles;
    // Starts as a non-null dummy, so a null found later proves that OnFinalMessage ran and saw the
    // handle cleared.
    HWND handleDuringFinal = reinterpret_cast<HWND>(1);
};

class CButtonWnd : public CPlainWnd {
public:
    const wchar_t* GetWindowClassName() const override { return L"SkinUIButtonWnd"; }
    const wchar_t* GetSuperClassName() const override { return L"BUTTON"; }
};

TEST(WindowWnd, CreateRoutesMessagesToTheObjectUntilTheEnd)
{
    CPlainWnd first, second;
    HWND h1 = first.Create(nullptr, L"first", WS_POPUP, 0, 0, 0, 100, 50);
    HWND h2 = second.Create(nullptr, L"second", WS_POPUP, 0, 0, 0, 100, 50);  // class registered already
    ASSERT_NE(nullptr, h1);
    ASSERT_NE(nullptr, h2);
    EXPECT_EQ(h1, first.GetHWND());
    // The object must be tied to its window by the time WM_NCCREATE arrives, or this early message
    // would be missing from the log.
    EXPECT_EQ(static_cast<UINT>(WM_NCCREATE), first.seen.front());
    EXPECT_EQ(77, SendMessageW(h1, WM_USER + 7, 0, 0));
    wchar_t title[32] = {0};
    GetWindowTextW(h1, title, 32);  // left to the default procedure
    EXPECT_EQ(std::wstring(L"first"), title);

    DestroyWindow(h1);
    // The object says that its window has gone, and keeps the handle for
    // code that read it until its final message.
    EXPECT_FALSE(first.HasWindow());
    EXPECT_EQ(h1, first.GetHWND());
    EXPECT_EQ(static_cast<UINT>(WM_DESTROY), first.seen.back());  // WM_NCDESTROY is not handed on
    // The final message comes from the message loop.
    EXPECT_TRUE(PumpUntil([&] { return !first.finalHandles.empty(); }, 3000));
    EXPECT_EQ(std::vector<HWND>{h1}, first.finalHandles);
    EXPECT_EQ(nullptr, first.GetHWND());
    EXPECT_EQ(nullptr, first.handleDuringFinal);
    DestroyWindow(h2);
    // Pumping goes on for a while after the first final message, so that a second one would be
    // caught by the count below.
    EXPECT_TRUE(PumpUntilThenFor([&] { return !second.finalHandles.empty(); }, 30, 3000));
    EXPECT_EQ(1u, second.finalHandles.size());
}

TEST(WindowWnd, SuperclassKeepsTheSystemClassBehaviour)
{
    CButtonWnd button;
    HWND h = button.Create(nullptr, L"OK", WS_POPUP | BS_AUTOCHECKBOX, 0, 0, 0, 80, 30);
    ASSERT_NE(nullptr, h);
    wchar_t cls[64] = {0};
    GetClassNameW(h, cls, 64);
    EXPECT_EQ(std::wstring(L"SkinUIButtonWnd"), cls);
    EXPECT_EQ(77, SendMessageW(h, WM_USER + 7, 0, 0));
    // Button messages go on to the button's own procedure.
    SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
    // The check state lives in the system button's procedure; had BM_SETCHECK stopped short of it,
    // this would not read back as checked.
    EXPECT_EQ(BST_CHECKED, SendMessageW(h, BM_GETCHECK, 0, 0));
    wchar_t text[16] = {0};
    GetWindowTextW(h, text, 16);
    EXPECT_EQ(std::wstring(L"OK"), text);
    // The property holds a void pointer, so it is cast to CWindowWnd, the type compared here, and
    // not to the derived class.
    EXPECT_EQ(&button, static_cast<CWindowWnd*>(GetPropW(h, L"WndX")));
    DestroyWindow(h);
    EXPECT_FALSE(button.HasWindow());
    EXPECT_TRUE(PumpUntilThenFor([&] { return !button.finalHandles.empty(); }, 30, 3000));
    EXPECT_EQ(1u, button.finalHandles.size());
    EXPECT_EQ(nullptr, button.GetHWND());

    CButtonWnd again;  // the superclass is registered once and reused
    HWND h2 = again.Create(nullptr, L"again", WS_POPUP, 0, 0, 0, 80, 30);
    EXPECT_NE(nullptr, h2);
    DestroyWindow(h2);
}

TEST(WindowWnd, UnknownSuperclassFailsCreate)
{
    class CBadWnd : public CPlainWnd {
    public:
        const wchar_t* GetWindowClassName() const override { return L"SkinUIBadWnd"; }
        const wchar_t* GetSuperClassName() const override { return L"NoSuchSystemClass"; }
    } bad;
    // Create fails before a window exists, which is why the log stays empty as well.
    EXPECT_EQ(nullptr, bad.Create(nullptr, L"bad", WS_POPUP, 0));
    EXPECT_TRUE(bad.seen.empty());
}

TEST(WindowWnd, SubclassAndUnsubclass)
{
    HWND h = CreateWindowExW(0, L"STATIC", L"static", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, h);
    CPlainWnd sub;
    ASSERT_EQ(h, sub.Subclass(h));
    SetWindowTextW(h, L"changed");
    // SetWindowTextW sends WM_SETTEXT within the process, so it is logged by the time the call
    // returns; the text read back below shows that it also reached the STATIC procedure.
    EXPECT_NE(sub.seen.end(), std::find(sub.seen.begin(), sub.seen.end(), static_cast<UINT>(WM_SETTEXT)));
    wchar_t text[16] = {0};
    GetWindowTextW(h, text, 16);
    EXPECT_EQ(std::wstring(L"changed"), text);

    sub.Unsubclass();
    // Cleared after Unsubclass, so only messages sent from here on could fill the log.
    sub.seen.clear();
    SetWindowTextW(h, L"again");
    EXPECT_TRUE(sub.seen.empty());
    EXPECT_NE(77, SendMessageW(h, WM_USER + 7, 0, 0));

    // A subclassed window that is destroyed is let go on its last message.
    HWND h2 = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    CPlainWnd sub2;
    ASSERT_EQ(h2, sub2.Subclass(h2));
    DestroyWindow(h2);
    EXPECT_FALSE(sub2.HasWindow());
    EXPECT_TRUE(PumpUntil([&] { return !sub2.finalHandles.empty(); }, 3000));
    EXPECT_EQ(std::vector<HWND>{h2}, sub2.finalHandles);
    EXPECT_EQ(nullptr, sub2.GetHWND());
    DestroyWindow(h);
}

RECT WorkArea()
{
    RECT rc;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

// The window must exist already; the rectangle returned is in screen coordinates, like the work
// area.
RECT Centered(CPlainWnd& wnd)
{
    wnd.CenterWindow();
    RECT rc;
    GetWindowRect(wnd.GetHWND(), &rc);
    return rc;
}

TEST(WindowWnd, CenterWindowStaysInsideTheWorkArea)
{
    const RECT work = WorkArea();
    const int workWidth = work.right - work.left;

    CPlainWnd plain;
    plain.Create(nullptr, L"plain", WS_POPUP, 0, 0, 0, 200, 100);
    RECT rc = Centered(plain);
    // Half of the 200 x 100 window is taken from the work area's middle: in an area from 0,0 to
    // 1920,1040 it lands at 860,470.
    EXPECT_EQ((work.left + work.right) / 2 - 100, rc.left);
    EXPECT_EQ((work.top + work.bottom) / 2 - 50, rc.top);
    EXPECT_EQ(200, rc.right - rc.left);

    CPlainWnd wide;
    wide.Create(nullptr, L"wide", WS_POPUP, 0, 0, 0, workWidth + 200, 100);
    rc = Centered(wide);
    // Centring alone would put the left edge 100 pixels outside, half of the extra 200; the left
    // edge is held and the right one overhangs.
    EXPECT_EQ(work.left, rc.left);

    CPlainWnd owner;
    owner.Create(nullptr, L"owner", WS_POPUP, 0, work.right - 100, work.top + 100, 200, 100);
    CPlainWnd owned;
    owned.Create(owner.GetHWND(), L"owned", WS_POPUP, 0, 0, 0, 300, 60);
    rc = Centered(owned);
    // The owner spans work.right - 100 to work.right + 100, so its middle is work.right and plain
    // centring would give work.right - 150.
    EXPECT_EQ(work.right - 300, rc.left);  // moved left until its right edge meets the work area's
    // The owner's vertical middle is 100 + 50 below the work area's top, and half of the owned
    // window's height is 30.
    EXPECT_EQ(work.top + 150 - 30, rc.top);

    // Destroying an owner destroys the windows it owns, so the owned one goes first.
    DestroyWindow(owned.GetHWND());
    DestroyWindow(owner.GetHWND());
    DestroyWindow(wide.GetHWND());
    DestroyWindow(plain.GetHWND());
}

} // namespace

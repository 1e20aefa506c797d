// What the test probe reports of real skinned windows: the main window's
// controls found by name (visibility through their containers, the enabled
// state, the rectangle on the screen, the text), its page, and the windows
// known by their skin file as they open, close and go away.
#include "Probe/SkinProbeSource.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

CControlUI* Floating(CControlUI* control, const wchar_t* name, const wchar_t* pos)
{
    control->SetName(name);
    control->SetAttribute(L"float", L"true");
    control->SetAttribute(L"pos", pos);
    return control;
}

RECT ScreenRect(HWND hWnd, int l, int t, int r, int b)
{
    RECT rc = {l, t, r, b};
    MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A plain top-level window standing for a popup.
HWND NewPopup()
{
    return CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"popup", WS_POPUP | WS_VISIBLE, 50, 60, 120, 80,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

TEST(SkinProbeSource, ControlsOfTheMainWindow)
{
    CTestWindow window;
    int page = 2;
    CSkinProbeSource source(window.pm, L"MainWnd.xml", [&page] { return page; });

    auto* root = new CContainerUI;
    CControlUI* shown = Floating(new CControlUI, L"shown", L"10,20,110,60");
    shown->SetText(L"第一行\r\nback\\slash");
    root->Add(shown);
    CControlUI* disabled = Floating(new CControlUI, L"disabled", L"120,20,220,60");
    disabled->SetEnabled(false);
    root->Add(disabled);
    auto* box = static_cast<CContainerUI*>(Floating(new CContainerUI, L"box", L"10,100,210,200"));
    CControlUI* inner = Floating(new CControlUI, L"inner", L"5,5,50,50");
    box->Add(inner);
    root->Add(box);
    ASSERT_TRUE(window.Open(root));
    const HWND hWnd = window.GetHWND();

    ProbeControlInfo info;
    ASSERT_TRUE(source.ProbeControl(L"shown", info));
    EXPECT_TRUE(info.visible);
    EXPECT_TRUE(info.enabled);
    EXPECT_FALSE(info.selected);
    EXPECT_TRUE(Same(info.rect, ScreenRect(hWnd, 10, 20, 110, 60)));
    EXPECT_EQ(info.text, L"第一行\r\nback\\slash");

    ASSERT_TRUE(source.ProbeControl(L"disabled", info));
    EXPECT_TRUE(info.visible);
    EXPECT_FALSE(info.enabled);

    // A control inside a hidden container is not visible, though its own
    // flag is still set.
    ASSERT_TRUE(source.ProbeControl(L"inner", info));
    EXPECT_TRUE(info.visible);
    box->SetVisible(false);
    PumpFor(20);
    ASSERT_TRUE(source.ProbeControl(L"inner", info));
    EXPECT_TRUE(inner->IsVisibleSelf());
    EXPECT_FALSE(info.visible);
    box->SetVisible(true);
    shown->SetVisible(false);
    ASSERT_TRUE(source.ProbeControl(L"shown", info));
    EXPECT_FALSE(info.visible);

    EXPECT_FALSE(source.ProbeControl(L"nosuchcontrol", info));
    EXPECT_EQ(source.ProbePage(), 2);
    page = 5;
    EXPECT_EQ(source.ProbePage(), 5);
}

TEST(SkinProbeSource, WindowsByTheirSkinFile)
{
    CTestWindow window;
    CSkinProbeSource source(window.pm, L"MainWnd.xml", nullptr);
    ProbeWindowInfo info;
    // No window yet: the main window is not open, and no page is shown.
    EXPECT_FALSE(source.ProbeWindow(L"MainWnd.xml", info));
    EXPECT_EQ(source.ProbePage(), -1);

    ASSERT_TRUE(window.Open(new CContainerUI));
    const HWND hWnd = window.GetHWND();
    RECT expected;
    GetWindowRect(hWnd, &expected);
    ASSERT_TRUE(source.ProbeWindow(L"MainWnd.xml", info));
    EXPECT_TRUE(Same(info.rect, expected));
    EXPECT_TRUE(info.visible);
    ShowWindow(hWnd, SW_HIDE);
    ASSERT_TRUE(source.ProbeWindow(L"MainWnd.xml", info));
    EXPECT_FALSE(info.visible);

    EXPECT_FALSE(source.ProbeWindow(L"TrayMenu.xml", info));
    const HWND first = NewPopup();
    const HWND second = NewPopup();
    ASSERT_TRUE(first && second);
    SetWindowPos(second, nullptr, 300, 310, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    source.AddWindow(L"TrayMenu.xml", first);
    source.AddWindow(L"NotifyWnd.xml", second);
    ASSERT_TRUE(source.ProbeWindow(L"TrayMenu.xml", info));
    EXPECT_TRUE(Same(info.rect, RECT{50, 60, 170, 140}));
    EXPECT_TRUE(info.visible);
    ASSERT_TRUE(source.ProbeWindow(L"NotifyWnd.xml", info));
    EXPECT_TRUE(Same(info.rect, RECT{300, 310, 420, 390}));

    // Of two windows of one skin the last opened is reported; once it
    // removes itself, the other one again.
    source.AddWindow(L"TrayMenu.xml", second);
    ASSERT_TRUE(source.ProbeWindow(L"TrayMenu.xml", info));
    EXPECT_EQ(info.rect.left, 300);
    source.RemoveWindow(second);
    ASSERT_TRUE(source.ProbeWindow(L"TrayMenu.xml", info));
    EXPECT_EQ(info.rect.left, 50);
    EXPECT_FALSE(source.ProbeWindow(L"NotifyWnd.xml", info));

    // A window destroyed without removing itself is no longer reported.
    DestroyWindow(first);
    EXPECT_FALSE(source.ProbeWindow(L"TrayMenu.xml", info));
    DestroyWindow(second);
}

} // namespace

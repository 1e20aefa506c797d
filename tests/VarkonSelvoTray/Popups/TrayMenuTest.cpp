// The tray menu on a real window, driven by real input: its rows by the
// cast state, each choice carried to the window that opened it, and the
// ways it closes without a choice.
#include "PopupTestSupport.h"
#include "SkinUITestSupport.h"
#include "TestSupport.h"
#include "TrayMenu/UITrayMenu.h"

#include "Controls/List/ListContainerElementUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where the tests open the menu: its bottom-left corner.
const POINT kClickPoint = {700, 600};

class TrayMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramSkin(L"en");
        ASSERT_TRUE(owner.window.Show());
    }

    HWND Open(int casting, int paused)
    {
        (new CUITrayMenu(&owner.probe))->ShowMenu(&owner.window.pm, casting, paused, kClickPoint.x, kClickPoint.y);
        PumpUntil([] { return OpenPopup(L"UITrayMenuWnd") != nullptr; }, 3000);
        PumpFor(100);
        return OpenPopup(L"UITrayMenuWnd");
    }

    bool WaitGone(HWND menu) { return PumpUntil([menu] { return !IsWindow(menu); }, 8000); }

    int ItemClicks() const { return owner.window.CountNotify(L"itemclick"); }

    TTestOwner owner;
};

struct RowState {
    const wchar_t* row;
    bool visible;
    bool enabled;
    const wchar_t* text;
};

TEST_F(TrayMenu, RowsFollowTheCastState)
{
    struct Case {
        const char* what;
        int casting;
        int paused;
        std::vector<RowState> rows;
        bool greyTexts; // pause and stop texts greyed
        const char* png;
    } cases[] = {
        {"no cast",
         0,
         0,
         {{L"traypauseelement", true, false, nullptr},
          {L"traystartelement", false, true, nullptr},
          {L"traystopelement", true, false, nullptr},
          {L"trayupdateelement", true, true, nullptr},
          {L"trayaboutelement", true, true, nullptr},
          {L"trayquitelement", true, true, nullptr}},
         true,
         "PopupTrayMenuIdle.png"},
        {"casting",
         1,
         0,
         {{L"traypauseelement", true, true, nullptr},
          {L"traystartelement", false, true, nullptr},
          {L"traystopelement", true, true, nullptr}},
         false,
         "PopupTrayMenuCasting.png"},
        {"casting, paused",
         1,
         1,
         {{L"traypauseelement", false, true, nullptr},
          {L"traystartelement", true, true, nullptr},
          {L"traystopelement", true, true, nullptr}},
         false,
         "PopupTrayMenuPaused.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND menu = Open(c.casting, c.paused);
        ASSERT_NE(menu, nullptr);
        // The rows are placed when the menu first paints: what follows is
        // read once the screen shows the quit text's white.
        EXPECT_TRUE(PumpUntil(
            [&] {
                ProbeControlInfo quit;
                return ProbeControl(owner.probe, L"trayquittextlabel", quit) && BrightestRed(quit.rect) > 0xF0;
            },
            5000))
            << "the menu never showed its quit text";
        // The bottom-left corner at the click point.
        RECT rc;
        GetWindowRect(menu, &rc);
        EXPECT_EQ(rc.left, kClickPoint.x);
        EXPECT_EQ(rc.bottom, kClickPoint.y);
        // As tall as the rows it shows: under the last row only the list's
        // inset (4) and the border (1).
        ProbeControlInfo lastRow;
        ASSERT_TRUE(ProbeControl(owner.probe, L"trayquitelement", lastRow));
        EXPECT_EQ(rc.bottom - lastRow.rect.bottom, 4 + 1);
        for (const RowState& r : c.rows) {
            ProbeControlInfo info;
            ASSERT_TRUE(ProbeControl(owner.probe, r.row, info)) << Narrow(r.row);
            EXPECT_EQ(info.visible, r.visible) << Narrow(r.row);
            EXPECT_EQ(info.enabled, r.enabled) << Narrow(r.row);
        }
        // Texts in the current language, the pause and stop texts greyed
        // while no cast runs (their brightest pixel is the grey, not white).
        for (const auto& t : {std::make_pair(L"traypausetextlabel", L"Pause"),
                              std::make_pair(L"traystoptextlabel", L"Disconnect"),
                              std::make_pair(L"trayquittextlabel", L"Exit")}) {
            ProbeControlInfo info;
            ASSERT_TRUE(ProbeControl(owner.probe, t.first, info));
            EXPECT_EQ(info.text, t.second);
        }
        ProbeControlInfo stopText;
        ASSERT_TRUE(ProbeControl(owner.probe, L"traystoptextlabel", stopText));
        EXPECT_EQ(BrightestRed(stopText.rect) <= 0xA2 + 4, c.greyTexts);
        EXPECT_TRUE(WritePopupPng(menu, c.png));

        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitGone(menu));
    }
    EXPECT_EQ(ItemClicks(), 0);
}

TEST_F(TrayMenu, EachChoiceReachesTheOwnerOnce)
{
    struct Case {
        const wchar_t* row;
        int casting;
        int paused;
    } cases[] = {
        {L"traypauseelement", 1, 0},  {L"traystartelement", 1, 1}, {L"traystopelement", 1, 0},
        {L"trayupdateelement", 0, 0}, {L"trayaboutelement", 0, 0}, {L"trayquitelement", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.row));
        owner.window.notes.clear();
        const HWND menu = Open(c.casting, c.paused);
        ASSERT_NE(menu, nullptr);
        ProbeControlInfo info;
        ASSERT_TRUE(ProbeControl(owner.probe, c.row, info));
        ASSERT_TRUE(info.visible && info.enabled);
        ClickScreen(Centre(info.rect));
        EXPECT_TRUE(PumpUntil([this] { return ItemClicks() > 0; }, 3000));
        EXPECT_TRUE(WaitGone(menu));
        PumpFor(100);
        EXPECT_EQ(ItemClicks(), 1);
        EXPECT_EQ(owner.window.CountNotify(L"itemclick", c.row), 1);
        // The closed menu is no longer one of the probe's windows.
        EXPECT_FALSE(ProbeControl(owner.probe, c.row, info));
    }
}

TEST_F(TrayMenu, DisabledRowsSendNothing)
{
    const HWND menu = Open(0, 0);
    ASSERT_NE(menu, nullptr);
    ProbeControlInfo info;
    ASSERT_TRUE(ProbeControl(owner.probe, L"traystopelement", info));
    ClickScreen(Centre(info.rect));
    PumpFor(200);
    EXPECT_TRUE(IsWindow(menu));
    EXPECT_EQ(ItemClicks(), 0);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitGone(menu));
}

// The choice is read by the owner after the menu, its rows and their memory
// are gone: the memory of the rows is reused and filled with a pattern
// before the owner's manager delivers its queue.
// A main window that is busy: its paint manager handles no message (and so
// delivers no queued notification) while `holding` is set.
class CBusyOwner : public CTestWindow {
public:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (holding && uMsg != WM_CREATE) return DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
        return CTestWindow::HandleMessage(uMsg, wParam, lParam);
    }
    bool holding = false;
};

TEST_F(TrayMenu, ChoiceReachesTheOwnerAfterTheMenuIsGone)
{
    CBusyOwner busy;
    ASSERT_TRUE(busy.Show());
    CSkinProbeSource probe(busy.pm, L"Owner.xml", nullptr);
    (new CUITrayMenu(&probe))->ShowMenu(&busy.pm, 1, 0, kClickPoint.x, kClickPoint.y);
    PumpUntil([] { return OpenPopup(L"UITrayMenuWnd") != nullptr; }, 3000);
    PumpFor(100);
    const HWND menu = OpenPopup(L"UITrayMenuWnd");
    ASSERT_NE(menu, nullptr);
    ProbeControlInfo info;
    ASSERT_TRUE(ProbeControl(probe, L"traystopelement", info));
    busy.holding = true;
    ClickScreen(Centre(info.rect));
    // Only the menu's own messages until it is destroyed.
    const DWORD start = GetTickCount();
    MSG msg;
    while (IsWindow(menu) && GetTickCount() - start < 8000) {
        if (PeekMessageW(&msg, menu, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            Sleep(5);
        }
    }
    ASSERT_FALSE(IsWindow(menu));
    EXPECT_EQ(busy.CountNotify(L"itemclick"), 0) << "delivered before the menu was gone";
    std::vector<std::unique_ptr<unsigned char[]>> reuse;
    const size_t size = sizeof(SkinUI::CListContainerElementUI);
    for (int i = 0; i < 256; ++i) {
        reuse.emplace_back(new unsigned char[size]);
        memset(reuse.back().get(), 0xCC, size);
    }
    // The window is free again; its next message (the main window's timers
    // tick every 100 ms) delivers the queue.
    busy.holding = false;
    PostMessageW(busy.GetHWND(), WM_NULL, 0, 0);
    EXPECT_TRUE(PumpUntil([&busy] { return busy.CountNotify(L"itemclick") > 0; }, 3000));
    EXPECT_EQ(busy.CountNotify(L"itemclick", L"traystopelement"), 1);
    EXPECT_EQ(busy.CountNotify(L"itemclick"), 1);
}

TEST_F(TrayMenu, ClosesWithoutAChoiceOnEscapeOrWhenAnotherWindowTakesTheFocus)
{
    // A plain window that takes the focus when clicked.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"PondraPlainWindow";
    RegisterClassW(&wc);
    const HWND other = CreateWindowExW(0, wc.lpszClassName, L"other", WS_POPUP | WS_VISIBLE, 150, 600, 200, 150,
                                       nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(other, nullptr);
    for (const char* how : {"escape", "focus"}) {
        SCOPED_TRACE(how);
        const HWND menu = Open(1, 0);
        ASSERT_NE(menu, nullptr);
        if (std::string(how) == "escape") {
            PressKey(VK_ESCAPE);
        } else {
            ClickScreen(POINT{250, 675});
        }
        EXPECT_TRUE(WaitGone(menu));
        PumpFor(100);
    }
    DestroyWindow(other);
    EXPECT_EQ(ItemClicks(), 0);
}

TEST_F(TrayMenu, StaysOnTheScreenAtItsEdges)
{
    // A taskbar at the top or at the right: the menu opens below the point or
    // moves left, whole on the screen; at the bottom-left it stays above it.
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        const char* what;
        POINT at;
        bool below;
    } cases[] = {
        {"top left", {13, 32}, true},
        {"top right", {cx - 20, 10}, true},
        {"bottom right", {cx - 5, cy - 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (new CUITrayMenu(&owner.probe))->ShowMenu(&owner.window.pm, 0, 0, c.at.x, c.at.y);
        PumpUntil([] { return OpenPopup(L"UITrayMenuWnd") != nullptr; }, 3000);
        const HWND menu = OpenPopup(L"UITrayMenuWnd");
        ASSERT_NE(menu, nullptr);
        RECT rc;
        GetWindowRect(menu, &rc);
        EXPECT_GE(rc.left, 0);
        EXPECT_GE(rc.top, 0);
        EXPECT_LE(rc.right, cx);
        EXPECT_LE(rc.bottom, cy);
        EXPECT_EQ(c.below ? rc.top : rc.bottom, c.at.y);
        EXPECT_EQ(std::min<LONG>(c.at.x, cx - (rc.right - rc.left)), rc.left);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitGone(menu));
    }
}

TEST_F(TrayMenu, NoParentManagerOpensNothing)
{
    CUITrayMenu menu(&owner.probe);
    menu.ShowMenu(nullptr, 1, 0, kClickPoint.x, kClickPoint.y);
    PumpFor(50);
    EXPECT_EQ(OpenPopup(L"UITrayMenuWnd"), nullptr);
    EXPECT_EQ(menu.GetHWND(), nullptr);
}

} // namespace

/*
 * Checks how a notification finds its handler: by message type and sender name in a class's map,
 * then in the maps of its base classes, and through objects registered under a virtual window
 * name. The handlers append a string to their object's calls list, so a test can tell from it
 * which handler ran and on which object. Msg builds the message and NotifyPump routes it,
 * returning whether a handler was found.
 */
#include "Core/ControlUI.h"
#include "Core/NotifyPump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// A base class first, so that the pump part sits at an offset inside the
// window object: handlers must still run on the right object.
struct CFirstBase {
    virtual ~CFirstBase() = default;
    int padding[7] = {0};
};

class CMyWnd : public CFirstBase, public CNotifyPump {
    SKINUI_DECLARE_NOTIFY_MAP()
public:
    std::vector<std::wstring> calls;
    void OnAnyClick(TNotifyMsg& msg) { calls.push_back(L"any-click:" + std::wstring(msg.sType.GetData())); }
    void OnOk(TNotifyMsg&) { calls.push_back(L"ok"); }
    void OnTimer(WPARAM wParam, LPARAM lParam)
    {
        calls.push_back(L"timer:" + std::to_wstring(wParam) + L"," + std::to_wstring(lParam));
    }
    void OnMenuFirst(TNotifyMsg&) { calls.push_back(L"menu-first"); }
    void OnMenuLast(TNotifyMsg&) { calls.push_back(L"menu-last"); }
};

// A click from okbtn fits both click entries, yet just OnOk may run. The two menu entries differ
// in nothing but their order.
SKINUI_BEGIN_NOTIFY_MAP(CMyWnd, CNotifyPump)
SKINUI_ON_NOTIFY(L"click", OnAnyClick)
SKINUI_ON_NOTIFY_CTRL(L"click", L"okbtn", OnOk)
SKINUI_ON_NOTIFY_PARAMS(L"timer", L"", OnTimer)
SKINUI_ON_NOTIFY(L"menu", OnMenuFirst)
SKINUI_ON_NOTIFY(L"menu", OnMenuLast)
SKINUI_END_NOTIFY_MAP()

class CDerivedWnd : public CMyWnd {
    SKINUI_DECLARE_NOTIFY_MAP()
public:
    void OnFocus(TNotifyMsg&) { calls.push_back(L"derived-focus"); }
};

// Naming CMyWnd as the base links the two maps, so a type without an entry here, such as click, is
// looked up there next.
SKINUI_BEGIN_NOTIFY_MAP(CDerivedWnd, CMyWnd)
SKINUI_ON_NOTIFY(L"setfocus", OnFocus)
SKINUI_END_NOTIFY_MAP()

class CPage : public CNotifyPump {
    SKINUI_DECLARE_NOTIFY_MAP()
public:
    std::vector<std::wstring> calls;
    void OnClick(TNotifyMsg&) { calls.push_back(L"page-click"); }
};

SKINUI_BEGIN_NOTIFY_MAP(CPage, CNotifyPump)
SKINUI_ON_NOTIFY(L"click", OnClick)
SKINUI_END_NOTIFY_MAP()

TNotifyMsg Msg(const wchar_t* type, CControlUI* sender, const wchar_t* virtualWnd = L"")
{
    TNotifyMsg msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.sVirtualWnd = virtualWnd;
    // These two values come back in the timer row of the first test as "timer:3,4".
    msg.wParam = 3;
    msg.lParam = 4;
    return msg;
}

TEST(NotifyPump, EntriesAreChosenByTypeAndControlName)
{
    CControlUI ok, other, unnamed;
    ok.SetName(L"okbtn");
    other.SetName(L"cancelbtn");
    CMyWnd wnd;
    const struct {
        const wchar_t* type;
        CControlUI* sender;
        bool handled;
        const wchar_t* call;
    } cases[] = {
        {L"click", &ok, true, L"ok"},
        {L"click", &other, true, L"any-click:click"},
        {L"click", &unnamed, true, L"any-click:click"},
        {L"click", nullptr, true, L"any-click:click"},
        {L"timer", &other, true, L"timer:3,4"},
        {L"menu", &other, true, L"menu-last"},  // the later any-control entry wins
        {L"Click", &ok, false, nullptr},
        {L"setfocus", &ok, false, nullptr},
    };
    for (const auto& c : cases) {
        // Clearing first lets each row compare the whole list, so a second handler running for the
        // same message would fail it too.
        wnd.calls.clear();
        TNotifyMsg msg = Msg(c.type, c.sender);
        EXPECT_EQ(c.handled, wnd.NotifyPump(msg)) << c.type;
        EXPECT_EQ(c.call ? std::vector<std::wstring>{c.call} : std::vector<std::wstring>{}, wnd.calls) << c.type;
    }
}

TEST(NotifyPump, DerivedMapsFallBackToTheirBase)
{
    CControlUI ok;
    ok.SetName(L"okbtn");
    CDerivedWnd wnd;
    TNotifyMsg focus = Msg(L"setfocus", &ok);
    TNotifyMsg click = Msg(L"click", &ok);
    TNotifyMsg unknown = Msg(L"windowinit", &ok);
    EXPECT_TRUE(wnd.NotifyPump(focus));
    EXPECT_TRUE(wnd.NotifyPump(click));
    EXPECT_FALSE(wnd.NotifyPump(unknown));
    EXPECT_EQ((std::vector<std::wstring>{L"derived-focus", L"ok"}), wnd.calls);
    // The chain ends at the pump's own map, which holds no click entry.
    EXPECT_EQ(nullptr, CNotifyPump::FindMessageEntry(CNotifyPump::GetThisMessageMap()->entries, click));
}

TEST(NotifyPump, VirtualWindowsHandleTheirOwnNotifications)
{
    CControlUI btn;
    btn.SetName(L"startbtn");
    CMyWnd wnd;
    CPage page;
    EXPECT_TRUE(wnd.AddVirtualWnd(L"Settings", &page));
    // A name already taken is refused.
    EXPECT_FALSE(wnd.AddVirtualWnd(L"Settings", &page));

    TNotifyMsg click = Msg(L"click", &btn, L"settings");  // names match without regard to case
    EXPECT_TRUE(wnd.NotifyPump(click));
    EXPECT_EQ(std::vector<std::wstring>{L"page-click"}, page.calls);
    EXPECT_TRUE(wnd.calls.empty());

    TNotifyMsg menu = Msg(L"menu", &btn, L"settings");  // the page has no entry: the window's map
    EXPECT_TRUE(wnd.NotifyPump(menu));
    EXPECT_EQ(std::vector<std::wstring>{L"menu-last"}, wnd.calls);

    // No window is registered as "other", so the page's count has to stay at 1.
    TNotifyMsg elsewhere = Msg(L"click", &btn, L"other");
    wnd.NotifyPump(elsewhere);
    EXPECT_EQ(1u, page.calls.size());
    EXPECT_TRUE(wnd.RemoveVirtualWnd(L"Settings"));
    // With the name removed, the same message falls to the window's own map, where startbtn fits
    // the any-control click entry.
    EXPECT_TRUE(wnd.NotifyPump(click));
    EXPECT_EQ(1u, page.calls.size());
}

} // namespace

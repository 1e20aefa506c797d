// Keyboard messages, the focus and the tab order.
#include "PaintManagerTestFixture.h"

using namespace SkinUI;

namespace {

// Holds Shift down for this thread's key state while it lives (a posted key
// message does not change the key state).
class ShiftDown {
public:
    // Saves the whole key state first, then sets the high bit of the Shift entry, which is the bit
    // that GetKeyState reports as "down". The other keys keep their saved state.
    ShiftDown()
    {
        GetKeyboardState(m_saved);
        BYTE keys[256];
        memcpy(keys, m_saved, sizeof(keys));
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
    }
    // Puts back the complete saved state, so a test that leaves the scope early does not leave
    // Shift pressed for later tests on this thread.
    ~ShiftDown() { SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

TEST_F(PaintManagerTest, KeysGoToTheFocusedControl)
{
    wnd.pm.SetFocus(tree.b);
    EXPECT_EQ((Log{L"setfocus:B"}), TakeLog());
    EXPECT_EQ((Log{L"setfocus:B"}), wnd.NotifyTypes());
    EXPECT_TRUE(tree.b->IsFocused());

    Send(WM_KEYDOWN, 'X', 0);
    Send(WM_CHAR, 'x', 0);
    EXPECT_EQ((Log{L"keydown:B", L"char:B"}), TakeLog());
    // Index 0 is the setfocus event from above, so the key-down is at 1 and the character at 2.
    // Key events carry no sender.
    EXPECT_EQ(L'X', tree.b->events[1].chKey);
    EXPECT_EQ(nullptr, tree.b->events[1].pSender);
    EXPECT_EQ(L'x', tree.b->events[2].chKey);

    // TakeLog empties the control log, but the window's notifications pile up until they are
    // cleared here.
    wnd.notes.clear();
    wnd.pm.SetFocus(tree.c);
    EXPECT_EQ((Log{L"killfocus:B", L"setfocus:C"}), TakeLog());
    EXPECT_EQ(tree.c, tree.b->events.back().pSender);  // who takes the focus
    EXPECT_EQ((Log{L"killfocus:B", L"setfocus:C"}), wnd.NotifyTypes());
    EXPECT_FALSE(tree.b->IsFocused());

    // The key-up goes to the control that had the key-down.
    Send(WM_KEYUP, 'X', 0);
    EXPECT_EQ((Log{L"keyup:B"}), TakeLog());
    Send(WM_KEYUP, 'X', 0);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PaintManagerTest, TabAndShiftTabWalkTheTabStops)
{
    wnd.pm.SetFocus(tree.a);
    TakeLog();
    // The steps build on one another: each starts from the focus the previous one left. Forward, C
    // wraps to A; backward, A wraps to C. D never gets the focus, so it is not a tab stop.
    const struct {
        bool shift;
        CControlUI* expected;
    } steps[] = {{false, tree.b}, {false, tree.c}, {false, tree.a}, {true, tree.c}, {true, tree.b}, {true, tree.a}};
    for (const auto& step : steps) {
        if (step.shift) {
            // The guard has to live until the pump is done, because the key state matters when the
            // message is handled and not when it is posted.
            ShiftDown shift;
            Post(WM_KEYDOWN, VK_TAB, 0);
            PumpFor(20);
        } else {
            Post(WM_KEYDOWN, VK_TAB, 0);
            PumpFor(20);
        }
        EXPECT_EQ(step.expected, wnd.pm.GetFocus()) << (step.shift ? "shift+tab" : "tab");
    }
    // The manager took every Tab: the focused controls never saw a key-down.
    for (const auto& entry : TakeLog()) EXPECT_EQ(std::wstring::npos, entry.find(L"keydown")) << entry;
}

// Stands in for a rich edit: the manager asks a focused control of this
// class whether it takes Tab keys itself ("wanttab").
class CRichEditProbe : public CProbeUI {
public:
    // The class name passed to the base is what makes the manager treat this probe as a rich edit,
    // and the tab-stop flag puts it into the tab order.
    CRichEditProbe(const wchar_t* name, std::vector<std::wstring>* log, bool wantTab)
        : CProbeUI(name, log, UIFLAG_TABSTOP, L"RichEditUI"), m_wantTab(wantTab)
    {
    }
    // Answers "wanttab" in the first number of the value and leaves every other attribute to the
    // base class. The null test is needed before wcscmp.
    TUIAttrValue GetAttribute(const wchar_t* name) const override
    {
        TUIAttrValue v = CProbeUI::GetAttribute(name);
        if (name && wcscmp(name, L"wanttab") == 0) v.n[0] = m_wantTab;
        return v;
    }

private:
    bool m_wantTab;
};

TEST_F(PaintManagerTest, RichEditThatWantsTabKeepsTheKey)
{
    CRichEditProbe* wants = new CRichEditProbe(L"R1", &log, true);
    CRichEditProbe* refuses = new CRichEditProbe(L"R2", &log, false);
    wants->ApplyAttributeList(L"float=\"true\" pos=\"10,100,110,130\"");
    refuses->ApplyAttributeList(L"float=\"true\" pos=\"10,140,110,170\"");
    // Added after the standard controls, R1 and R2 become the last tab stops, which is why Tab on
    // R2 wraps round to A.
    tree.root->Add(wants);
    tree.root->Add(refuses);
    const struct {
        CControlUI* focus;
        CControlUI* after;
        Log seen;
    } cases[] = {
        {wants, wants, {L"keydown:R1", L"char:R1"}},  // the key, and its tab character, reach the rich edit
        {refuses, tree.a, {L"killfocus:R2", L"setfocus:A"}},  // the last tab stop wraps to the first
    };
    for (const auto& c : cases) {
        wnd.pm.SetFocus(c.focus);
        // Drops the events caused by setting the focus, so that the log compared below holds just
        // what the Tab key produced.
        TakeLog();
        Post(WM_KEYDOWN, VK_TAB, 0);
        PumpFor(20);
        EXPECT_EQ(c.after, wnd.pm.GetFocus()) << c.focus->GetName().GetData();
        EXPECT_EQ(c.seen, TakeLog()) << c.focus->GetName().GetData();
    }
}

TEST_F(PaintManagerTest, KeysForAChildWindowAreOfferedToTheManager)
{
    // A native child window (an in-place edit, say) has the keyboard focus;
    // Tab still walks the skinned window's tab stops.
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, wnd.GetHWND(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, child);
    wnd.pm.SetFocus(tree.a);
    // The message is addressed to the child, whose own window class knows nothing of the manager.
    // The focus can move only because the manager sees messages before they are dispatched.
    PostMessageW(child, WM_KEYDOWN, VK_TAB, 0);
    PumpFor(20);
    EXPECT_EQ(tree.b, wnd.pm.GetFocus());
    DestroyWindow(child);
}

TEST_F(PaintManagerTest, AltShortcutOfALabelFocusesTheControlAfterIt)
{
    // The shortcut walk goes from the topmost control down, so the control
    // "after" the label lies below it.
    CProbeUI* edit = new CProbeUI(L"E", &log, UIFLAG_TABSTOP);
    CProbeUI* label = new CProbeUI(L"L", &log, 0, L"LabelUI");
    edit->ApplyAttributeList(L"float=\"true\" pos=\"10,100,110,130\"");
    label->ApplyAttributeList(L"float=\"true\" pos=\"10,70,110,95\" shortcut=\"N\"");
    // Controls added later lie on top. The edit therefore goes in before the label, so the walk
    // meets the label first and takes the edit as the next control.
    tree.root->Add(edit);
    tree.root->Add(label);
    TakeLog();
    // The lower-case character matches the shortcut "N", so case does not matter. The later 'q'
    // matches no label and leaves the focus where it was.
    Post(WM_SYSCHAR, 'n', 0);
    PumpFor(20);
    EXPECT_EQ(edit, wnd.pm.GetFocus());
    Post(WM_SYSCHAR, 'q', 0);
    PumpFor(20);
    EXPECT_EQ(edit, wnd.pm.GetFocus());
}

TEST_F(PaintManagerTest, SysKeyGoesToTheFocusedControl)
{
    wnd.pm.SetFocus(tree.a);
    TakeLog();
    Post(WM_SYSKEYDOWN, VK_F10, 0);
    PumpFor(20);
    EXPECT_EQ((Log{L"syskey:A"}), TakeLog());
}

TEST_F(PaintManagerTest, HiddenOrDisabledControlsCannotTakeTheFocus)
{
    wnd.pm.SetFocus(tree.a);
    TakeLog();
    wnd.notes.clear();
    tree.b->SetVisible(false);
    // The request takes the focus away from A even though B cannot have it. The result is no focus
    // at all, not a return to A.
    wnd.pm.SetFocus(tree.b);
    EXPECT_EQ((Log{L"killfocus:A"}), TakeLog());
    EXPECT_EQ((Log{L"killfocus:A"}), wnd.NotifyTypes());
    EXPECT_EQ(nullptr, wnd.pm.GetFocus());

    tree.c->SetEnabled(false);
    wnd.pm.SetFocus(tree.c);
    EXPECT_EQ(nullptr, wnd.pm.GetFocus());
    // Tab skips both.
    Post(WM_KEYDOWN, VK_TAB, 0);
    PumpFor(20);
    EXPECT_EQ(tree.a, wnd.pm.GetFocus());
    Post(WM_KEYDOWN, VK_TAB, 0);
    PumpFor(20);
    EXPECT_EQ(tree.a, wnd.pm.GetFocus());
}

TEST_F(PaintManagerTest, HidingTheFocusedControlClearsTheFocus)
{
    wnd.pm.SetFocus(tree.a);
    tree.a->SetVisible(false);
    EXPECT_EQ(nullptr, wnd.pm.GetFocus());
    wnd.pm.SetFocus(tree.b);
    // The internal visibility flag has the same effect on the focus as the public one, so both
    // paths must clear it.
    tree.b->SetInternVisible(false);
    EXPECT_EQ(nullptr, wnd.pm.GetFocus());
}

TEST_F(PaintManagerTest, FocusNeededMovesTheFocusAtTheNextPaint)
{
    wnd.pm.SetFocus(tree.a);
    TakeLog();
    // A loses the focus at once, while C must wait for the paint. B holds the focus in between
    // without a setfocus event, yet it does get a killfocus when C takes over, as the last log
    // shows.
    wnd.pm.SetFocusNeeded(tree.c);
    EXPECT_EQ((Log{L"killfocus:A"}), TakeLog());
    EXPECT_EQ(tree.b, wnd.pm.GetFocus());  // parked on the stop before, quietly
    // UpdateWindow sends the pending paint message directly, so no pumping is needed before the
    // check.
    UpdateWindow(wnd.GetHWND());
    EXPECT_EQ(tree.c, wnd.pm.GetFocus());
    EXPECT_EQ((Log{L"killfocus:B", L"setfocus:C"}), TakeLog());
}

TEST_F(PaintManagerTest, WindowSizeGoesToTheFocusAndRelaysTheRoot)
{
    wnd.pm.SetFocus(tree.b);
    TakeLog();
    // The size message is handled before SetWindowPos returns, so the event is already logged. The
    // root gets its new rectangle only with the paint below, and until then the manager reports a
    // pending update.
    SetWindowPos(wnd.GetHWND(), nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ((Log{L"windowsize:B"}), TakeLog());
    EXPECT_TRUE(wnd.pm.IsUpdateNeeded());
    UpdateWindow(wnd.GetHWND());
    EXPECT_TRUE(tree.root->GetPos() == CUIRect(0, 0, 500, 350));
    EXPECT_FALSE(wnd.pm.IsUpdateNeeded());
}

TEST_F(PaintManagerTest, MessageLoopPreTranslatesUntilQuit)
{
    wnd.pm.SetFocus(tree.a);
    Post(WM_KEYDOWN, VK_TAB, 0);
    // Windows hands out the quit message only after the posted messages are gone, so the Tab is
    // handled before the loop ends.
    PostQuitMessage(0);
    CPaintManagerUI::MessageLoop();
    EXPECT_EQ(tree.b, wnd.pm.GetFocus());
}

TEST_F(PaintManagerTest, PreMessageFiltersComeFirst)
{
    struct Swallow : IMessageFilterUI {
        int seen = 0;
        LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& handled) override
        {
            if (uMsg == WM_KEYDOWN && wParam == VK_TAB) {
                ++seen;
                // Setting this flag stops the key before the manager's own Tab handling, which is
                // why the focus stays on A.
                handled = true;
            }
            return 0;
        }
    } filter;
    wnd.pm.SetFocus(tree.a);
    wnd.pm.AddPreMessageFilter(&filter);
    Post(WM_KEYDOWN, VK_TAB, 0);
    PumpFor(20);
    EXPECT_EQ(1, filter.seen);
    EXPECT_EQ(tree.a, wnd.pm.GetFocus());
    // The manager was given the address of a local object, so the filter has to be taken out
    // before the test returns. A second removal finds nothing and says so.
    EXPECT_TRUE(wnd.pm.RemovePreMessageFilter(&filter));
    EXPECT_FALSE(wnd.pm.RemovePreMessageFilter(&filter));
}

} // namespace

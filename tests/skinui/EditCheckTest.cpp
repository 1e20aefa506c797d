// The edit's input pattern under real input: what happens when the focus
// leaves with a text that fails it (the text goes back, the pattern's tip is
// shown, the edit takes the focus back once) or passes it, the keyboard
// going to no window, which checks nothing yet, patterns that are not valid
// expressions, very long texts, and two rejecting edits that must not pass
// the focus back and forth.
#include "EditTestSupport.h"
#include "LogLines.h"
#include "SkinUITestSupport.h"

#include "Core/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// How a held editing session ends.
enum THeldEnd { kTextRead, kEditRemoved, kWindowDestroyed };

class EditCheckTest : public CEditWindowFixture {
protected:
    void EndAHeldSession(THeldEnd end, const wchar_t* typed, WPARAM result);
    // Waits until the focus has settled on `edit` with its native window
    // open and focused.
    bool SettlesOn(CEditUI* edit, DWORD ms = 2000)
    {
        return PumpUntil(
            [&] {
                return wnd.pm.GetFocus() == edit && edit->GetNativeEditHWND() &&
                       FocusWindow() == edit->GetNativeEditHWND();
            },
            ms);
    }
    int Regex(const wchar_t* sender, WPARAM result) const
    {
        int n = 0;
        for (const auto& note : wnd.notes)
            if (note.type == L"OnEditRegex" && note.sender == sender && note.wParam == result) ++n;
        return n;
    }
};

const wchar_t kDigitsTip[] = L"\u8BF7\u8F93\u5165\u4E09\u4F4D\u6570\u5B57";  // 请输入三位数字

} // namespace

TEST_F(EditCheckTest, RejectedTextGoesBackAndTheEditTakesTheFocusBackOnce)
{
    CEditUI* code = AddEdit(root, L"code", RECT{20, 20, 220, 52}, L"text=\"123\"");
    CEditUI* other = AddEdit(root, L"other", RECT{20, 80, 220, 112}, L"text=\"x\"");
    Open();
    code->SetAttribute(L"regularcheck", L"\\d{3}");
    ASSERT_TRUE(code->HasRegularCheck());

    ASSERT_NE(nullptr, ClickInto(code));
    TypeText(L"4");
    EXPECT_EQ(L"1234", TextOf(code));
    ClickOn(other);

    EXPECT_TRUE(SettlesOn(code)) << "the edit took the focus back";
    // Then time for a second take-back to show.
    PumpUntilThenFor([&] { return Regex(L"code", 7) >= 1; }, 200);
    EXPECT_EQ(1, Regex(L"code", 7));
    EXPECT_EQ(0, Regex(L"code", 6));
    EXPECT_EQ(L"123", TextOf(code)) << "the text the focus arrived with";
    EXPECT_EQ(L"123", WindowText(code->GetNativeEditHWND()));
    EXPECT_EQ(L"x", TextOf(other));
    EXPECT_EQ(nullptr, other->GetNativeEditHWND());
    EXPECT_EQ(wnd.pm.GetFocus(), code);

    // Ctrl+A selects everything in the open window; a valid text passes and
    // the focus moves on.
    KeyDown(VK_CONTROL);
    KeyTap('A');
    KeyUp(VK_CONTROL);
    TypeText(L"789");
    EXPECT_EQ(L"789", TextOf(code));
    ClickOn(other);
    EXPECT_TRUE(SettlesOn(other));
    PumpUntilThenFor([&] { return Regex(L"code", 6) >= 1; }, 100);
    EXPECT_EQ(1, Regex(L"code", 6));
    EXPECT_EQ(1, Regex(L"code", 7));
    EXPECT_EQ(L"789", TextOf(code));
}

// The pattern's tip comes in a message box before the edit takes the focus
// back. (Where the focus goes after a message box closes is left alone here:
// without a window manager Wine may leave no window active afterwards.)
TEST_F(EditCheckTest, ThePatternsTipIsShownOnceForARejectedText)
{
    CEditUI* code = AddEdit(root, L"code", RECT{20, 20, 220, 52}, L"text=\"123\"");
    AddEdit(root, L"other", RECT{20, 80, 220, 112});
    Open();
    code->SetAttribute(L"regularcheck", L"\\d{3}");
    code->SetAttribute(L"regulartip", kDigitsTip);
    CMessageBoxWatcher boxes;

    ASSERT_NE(nullptr, ClickInto(code));
    TypeText(L"4");
    ClickAway();
    PumpUntil([&] { return !boxes.Texts().empty(); }, 5000);
    PumpFor(300);
    EXPECT_EQ((std::vector<std::wstring>{kDigitsTip}), boxes.Texts());
    EXPECT_EQ(1, Regex(L"code", 7));
    EXPECT_EQ(L"123", TextOf(code));
}

TEST_F(EditCheckTest, WithoutATipNothingIsShownButTheTextStillGoesBack)
{
    CEditUI* code = AddEdit(root, L"code", RECT{20, 20, 220, 52}, L"text=\"7\"");
    Open();
    code->SetAttribute(L"regularcheck", L"[0-9]");
    CMessageBoxWatcher boxes;

    ASSERT_NE(nullptr, ClickInto(code));
    TypeText(L"a");
    ClickAway();
    EXPECT_TRUE(SettlesOn(code));
    PumpUntilThenFor([&] { return Regex(L"code", 7) >= 1; }, 100);
    EXPECT_EQ(1, Regex(L"code", 7));
    EXPECT_EQ(L"7", TextOf(code));
    EXPECT_TRUE(boxes.Texts().empty());
}

// Each edit rejects the other's text. The first one's rejection takes the
// focus back from the second; that loss of the second is not its user
// leaving it, so it neither checks nor takes the focus back, and its own
// text (which its pattern rejects) stays as it was.
TEST_F(EditCheckTest, TwoRejectingEditsNeverPassTheFocusBackAndForth)
{
    CEditUI* a = AddEdit(root, L"a", RECT{20, 20, 220, 52}, L"text=\"1\"");
    CEditUI* b = AddEdit(root, L"b", RECT{20, 80, 220, 112}, L"text=\"xyz\"");
    Open();
    a->SetAttribute(L"regularcheck", L"\\d{3}");
    b->SetAttribute(L"regularcheck", L"\\d{3}");
    ASSERT_NE(nullptr, ClickInto(a));
    TypeText(L"2");
    wnd.notes.clear();
    ClickOn(b);

    EXPECT_TRUE(SettlesOn(a));
    PumpUntilThenFor([&] { return Regex(L"a", 7) >= 1; }, 500);  // then time for any bouncing to show
    EXPECT_EQ(wnd.pm.GetFocus(), a);
    EXPECT_EQ(a->GetNativeEditHWND(), FocusWindow());
    EXPECT_EQ(1, Regex(L"a", 7));
    EXPECT_EQ(0, Regex(L"b", 7) + Regex(L"b", 6)) << "b's focus loss was not its user's";
    EXPECT_EQ(1, wnd.CountNotify(L"setfocus", L"b"));
    EXPECT_EQ(1, wnd.CountNotify(L"setfocus", L"a")) << "taken back once";
    EXPECT_EQ(L"1", TextOf(a));
    EXPECT_EQ(L"xyz", TextOf(b)) << "no text of b is lost";
    EXPECT_EQ(nullptr, b->GetNativeEditHWND());

    // The user can then leave a for b with a valid text, and b, left with
    // its rejected text, takes the focus back in turn.
    TypeText(L"23");
    ClickOn(b);
    EXPECT_TRUE(SettlesOn(b));
    ClickOn(a);
    EXPECT_TRUE(SettlesOn(b));
    PumpUntilThenFor([&] { return Regex(L"a", 6) >= 1 && Regex(L"b", 7) >= 1; }, 300);
    EXPECT_EQ(1, Regex(L"a", 6));
    EXPECT_EQ(1, Regex(L"b", 7));
    EXPECT_EQ(L"123", TextOf(a));
    EXPECT_EQ(L"xyz", TextOf(b));
    EXPECT_EQ(wnd.pm.GetFocus(), b);
}

// Both edits reject and both have a tip. The first one's tip box takes the
// focus from the second while it shows; that is not the second's user
// leaving it, so only one box ever shows and the second's text stays.
TEST_F(EditCheckTest, TwoRejectingEditsWithTipsShowOneBox)
{
    const wchar_t tipA[] = L"a: three digits";
    const wchar_t tipB[] = L"b: three digits";
    CEditUI* a = AddEdit(root, L"a", RECT{20, 20, 220, 52}, L"text=\"1\"");
    CEditUI* b = AddEdit(root, L"b", RECT{20, 80, 220, 112}, L"text=\"xyz\"");
    Open();
    for (CEditUI* edit : {a, b}) edit->SetAttribute(L"regularcheck", L"\\d{3}");
    a->SetAttribute(L"regulartip", tipA);
    b->SetAttribute(L"regulartip", tipB);
    CMessageBoxWatcher boxes;

    ASSERT_NE(nullptr, ClickInto(a));
    TypeText(L"2");
    wnd.notes.clear();
    ClickOn(b);
    PumpUntil([&] { return !boxes.Texts().empty(); }, 5000);
    PumpFor(500);  // time for a second box to show
    EXPECT_EQ((std::vector<std::wstring>{tipA}), boxes.Texts());
    EXPECT_EQ(1, Regex(L"a", 7));
    EXPECT_EQ(0, Regex(L"b", 7) + Regex(L"b", 6)) << "b's focus loss was not its user's";
    EXPECT_EQ(L"1", TextOf(a));
    EXPECT_EQ(L"xyz", TextOf(b));
}

// Where the keyboard goes decides whether the session ends. Another
// program's window coming to the front is the user leaving the edit: the
// text is checked at once. The keyboard going to no window at all (as Wine
// leaves it when a message box has gone) is not: nothing is checked then,
// and the check comes when the edit is left within its window, a rejected
// text still going back to the one the focus first arrived with.
TEST_F(EditCheckTest, WhereTheKeyboardGoesDecidesWhetherTheTextIsChecked)
{
    HWND front = CreateWindowExW(0, L"Static", L"front", WS_POPUP | WS_VISIBLE, 600, 100, 120, 80, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, front);
    struct TDestroy {
        HWND hWnd;
        ~TDestroy() { DestroyWindow(hWnd); }
    } destroyFront{front};
    const struct {
        const wchar_t* name;
        HWND to;
        bool checkedAtOnce;
    } cases[] = {
        {L"another program's window in front", front, true},
        {L"no window active", GetDesktopWindow(), false},
    };
    CEditUI* a = AddEdit(root, L"a", RECT{20, 20, 220, 52}, L"text=\"123\"");
    CEditUI* b = AddEdit(root, L"b", RECT{20, 80, 220, 112}, L"text=\"x\"");
    Open();
    a->SetAttribute(L"regularcheck", L"\\d{3}");
    a->SetAttribute(L"regulartip", kDigitsTip);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageBoxWatcher boxes;
        SetForegroundWindow(wnd.GetHWND());
        ASSERT_NE(nullptr, ClickInto(a));
        TypeText(L"4");
        wnd.notes.clear();
        SetForegroundWindow(c.to);
        if (c.checkedAtOnce) {
            EXPECT_TRUE(PumpUntil([&] { return Regex(L"a", 7) == 1; }, 5000));
            PumpUntil([&] { return !boxes.Texts().empty(); }, 5000);
            PumpFor(300);
            EXPECT_EQ((std::vector<std::wstring>{kDigitsTip}), boxes.Texts());
            EXPECT_EQ(L"123", TextOf(a));
            SetForegroundWindow(wnd.GetHWND());
            ClickAway();
            PumpFor(50);
            continue;
        }
        // The window lets go first; then time for a check that must not come.
        PumpUntilThenFor([&] { return GetActiveWindow() != wnd.GetHWND(); }, 200);
        EXPECT_NE(wnd.GetHWND(), GetActiveWindow());
        EXPECT_EQ(0, wnd.CountNotify(L"OnEditRegex"));
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_EQ(wnd.pm.GetFocus(), a);

        // Back in the window: typing on in the edit, then leaving it for b.
        SetForegroundWindow(wnd.GetHWND());
        ASSERT_NE(nullptr, ClickInto(a));
        TypeText(L"5");
        EXPECT_EQ(L"12345", WindowText(a->GetNativeEditHWND()));
        ClickOn(b);
        PumpUntil([&] { return !boxes.Texts().empty(); }, 5000);
        PumpFor(300);
        EXPECT_EQ((std::vector<std::wstring>{kDigitsTip}), boxes.Texts());
        EXPECT_EQ(wnd.pm.GetFocus(), a);
        EXPECT_EQ(1, Regex(L"a", 7));
        EXPECT_EQ(0, Regex(L"a", 6));
        EXPECT_EQ(L"123", TextOf(a)) << "the text the focus first arrived with";
        ClickAway();
        PumpFor(50);
    }
}

// A session held while the keyboard went to no window still ends with its
// check, whatever comes first: the owner reading the text, the edit being
// removed, or the window being destroyed (without WM_CLOSE). The check
// tells the owner before the text is read and before anything goes; it
// shows no tip, since the user is not at the edit.
void EditCheckTest::EndAHeldSession(THeldEnd end, const wchar_t* typed, WPARAM result)
{
    CEditUI* a = AddEdit(root, L"a", RECT{20, 20, 220, 52}, L"text=\"123\"");
    Open();
    a->SetAttribute(L"regularcheck", L"\\d{3}");
    CMessageBoxWatcher boxes;
    const HWND native = ClickInto(a);
    ASSERT_NE(nullptr, native);
    if (*typed) TypeText(typed);
    SetForegroundWindow(GetDesktopWindow());
    // The keyboard leaves the edit first; then time for a check that must not come.
    PumpUntilThenFor([&] { return FocusWindow() != native; }, 200);
    ASSERT_EQ(0, wnd.CountNotify(L"OnEditRegex")) << "held, not checked";
    // What the owner reads when the notification comes.
    std::wstring textAtCheck = L"-";
    wnd.hook = [&](TNotifyMsg& msg) {
        if (msg.sType == L"OnEditRegex") textAtCheck = TextOf(static_cast<CEditUI*>(msg.pSender));
    };
    switch (end) {
    case kTextRead:
        EXPECT_EQ(L"123", TextOf(a));
        break;
    case kEditRemoved:
        root->SetDelayedDestroy(false);
        root->Remove(a);
        break;
    case kWindowDestroyed:
        DestroyWindow(wnd.GetHWND());
        break;
    }
    wnd.hook = nullptr;
    EXPECT_EQ(1, wnd.CountNotify(L"OnEditRegex", L"a"));
    EXPECT_EQ(1, Regex(L"a", result));
    EXPECT_EQ(L"123", textAtCheck);
    PumpFor(100);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(EditCheckTest, AHeldCheckRunsBeforeARejectedTextIsRead) { EndAHeldSession(kTextRead, L"4", 7); }
TEST_F(EditCheckTest, AHeldCheckRunsBeforeAnAcceptedTextIsRead) { EndAHeldSession(kTextRead, L"", 6); }
TEST_F(EditCheckTest, AHeldCheckRunsBeforeTheEditIsRemoved) { EndAHeldSession(kEditRemoved, L"4", 7); }
TEST_F(EditCheckTest, AHeldCheckRunsBeforeTheWindowIsDestroyed) { EndAHeldSession(kWindowDestroyed, L"4", 7); }

TEST_F(EditCheckTest, PatternsThatAreNoValidExpressionAreLoggedAndIgnored)
{
    CEditUI* edit = AddEdit(root, L"free", RECT{20, 20, 220, 52});
    Open();
    const wchar_t* invalid[] = {L"(\\d", L"[a-", L"a**", L"\\d{3,1}", L"(?<x>a)", L"[z-a]", L"\\"};
    for (const wchar_t* pattern : invalid) {
        LogWatch log;
        edit->SetAttribute(L"regularcheck", pattern);
        EXPECT_FALSE(edit->HasRegularCheck());
        EXPECT_EQ(std::wstring(pattern), edit->GetRegularCheck().GetData()) << "the pattern is kept as given";
        const std::vector<std::string> lines = log.With("is not a valid expression");
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(0u, lines[0].find("WARN ")) << lines[0];
        EXPECT_NE(std::string::npos, lines[0].find("[free]")) << lines[0];
    }
    edit->SetAttribute(L"regularcheck", L"\\d+");
    EXPECT_TRUE(edit->HasRegularCheck());
    edit->SetAttribute(L"regularcheck", L"(");
    EXPECT_FALSE(edit->HasRegularCheck()) << "a bad pattern also drops the good one before it";

    CMessageBoxWatcher boxes;
    ASSERT_NE(nullptr, ClickInto(edit));
    TypeText(L"abc");
    ClickAway();
    PumpUntilThenFor([&] { return edit->GetNativeEditHWND() == nullptr; }, 100);
    EXPECT_EQ(L"abc", TextOf(edit));
    EXPECT_EQ(0, wnd.CountNotify(L"OnEditRegex"));
    EXPECT_EQ(nullptr, edit->GetNativeEditHWND());
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(EditCheckTest, VeryLongTextsAreCheckedWithoutExhaustingTheStack)
{
    CEditUI* edit = AddEdit(root, L"long", RECT{20, 20, 380, 52});
    Open();
    std::wstring text;
    for (int i = 0; i < 150000; ++i) text += L"ab";
    edit->SetText(text.c_str());
    edit->SetAttribute(L"regularcheck", L"(a|b)*");

    HWND native = ClickInto(edit);
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(static_cast<int>(text.size()), GetWindowTextLengthW(native));
    TypeText(L"a");
    EXPECT_EQ(text.size() + 1, TextOf(edit).size());
    ClickAway();
    PumpUntilThenFor([&] { return Regex(L"long", 6) >= 1; }, 100);
    EXPECT_EQ(1, Regex(L"long", 6));
    EXPECT_EQ(text + L"a", TextOf(edit));

    edit->SetAttribute(L"regularcheck", L"(a|b)*c");
    ASSERT_NE(nullptr, ClickInto(edit));
    TypeText(L"b");
    ClickAway();
    EXPECT_TRUE(SettlesOn(edit));
    EXPECT_EQ(1, Regex(L"long", 7));
    EXPECT_EQ(text + L"a", TextOf(edit)) << "back to the text the focus arrived with";
}

// The placeholder stands for an empty text: the check sees "", not the tip.
TEST_F(EditCheckTest, TheTipCountsAsAnEmptyText)
{
    CEditUI* edit = AddEdit(root, L"opt", RECT{20, 20, 220, 52}, L"tipvalue=\"type digits\"");
    Open();
    edit->SetAttribute(L"regularcheck", L"\\d*");
    ASSERT_NE(nullptr, ClickInto(edit));
    EXPECT_EQ(L"", TextOf(edit));
    ClickAway();
    PumpUntilThenFor([&] { return Regex(L"opt", 6) >= 1 && edit->GetNativeEditHWND() == nullptr; }, 100);
    EXPECT_EQ(1, Regex(L"opt", 6));
    EXPECT_EQ(L"type digits", TextOf(edit));
    EXPECT_EQ(nullptr, edit->GetNativeEditHWND());

    edit->SetAttribute(L"regularcheck", L"\\d+");
    ASSERT_NE(nullptr, ClickInto(edit));
    TypeText(L"x");
    ClickAway();
    EXPECT_TRUE(SettlesOn(edit));
    EXPECT_EQ(1, Regex(L"opt", 7));
    EXPECT_EQ(L"", TextOf(edit)) << "back to empty, and the focus is in it again";
}

// Text and pattern are matched as the user's characters, whatever the ANSI
// code page: Chinese text is neither lost nor turned into "?" on the way.
TEST_F(EditCheckTest, ChineseTextIsCheckedAsTyped)
{
    CEditUI* edit = AddEdit(root, L"cn", RECT{20, 20, 220, 52}, L"text=\"\u6295\u5C4F00\"");
    Open();
    edit->SetAttribute(L"regularcheck", L"\u6295\u5C4F\\d{2}");
    ASSERT_TRUE(edit->HasRegularCheck());

    const struct {
        const wchar_t* typed;
        const wchar_t* kept;
        WPARAM result;
    } cases[] = {
        {L"\u6295\u5C4F12", L"\u6295\u5C4F12", 6},
        {L"??12", L"\u6295\u5C4F12", 7},
        {L"\u6295\u5C4F1x", L"\u6295\u5C4F12", 7},
    };
    for (const auto& c : cases) {
        ASSERT_NE(nullptr, ClickInto(edit)) << c.typed;
        KeyDown(VK_CONTROL);
        KeyTap('A');
        KeyUp(VK_CONTROL);
        TypeText(c.typed);
        EXPECT_EQ(c.typed, TextOf(edit));
        wnd.notes.clear();
        ClickAway();
        if (c.result == 7) {
            EXPECT_TRUE(SettlesOn(edit)) << c.typed;
        }
        PumpUntilThenFor([&] { return Regex(L"cn", c.result) >= 1; }, 50);
        EXPECT_EQ(1, Regex(L"cn", c.result)) << c.typed;
        EXPECT_EQ(c.kept, TextOf(edit)) << c.typed;
        if (c.result == 7) ClickAway();  // leave with the restored text
        PumpFor(50);
    }
}

// An edit disabled while it is typed in lets go of the keyboard at once:
// keys typed afterwards change nothing, and what was typed before is checked
// as on any focus loss. Enabled again, it takes typing as before.
TEST_F(EditCheckTest, AnEditDisabledWhileTypedInTakesNoMoreKeysAndChecksItsText)
{
    const struct {
        const wchar_t* name;
        const wchar_t* pattern;
        WPARAM result;
        const wchar_t* kept;
    } cases[] = {
        {L"three", L"\\d{3}", 7, L"123"},  // "1234" is rejected: back to the text it began with
        {L"any", L"\\d+", 6, L"1234"},
    };
    std::vector<CEditUI*> edits;
    int top = 20;
    for (const auto& c : cases) {
        edits.push_back(AddEdit(root, c.name, RECT{20, top, 220, top + 32}, L"text=\"123\""));
        top += 60;
    }
    Open();
    for (size_t i = 0; i < edits.size(); ++i) {
        const auto& c = cases[i];
        CEditUI* edit = edits[i];
        edit->SetAttribute(L"regularcheck", c.pattern);
        wnd.notes.clear();

        HWND native = ClickInto(edit);
        ASSERT_NE(nullptr, native) << c.name;
        TypeText(L"4");
        ASSERT_EQ(L"1234", TextOf(edit)) << c.name;
        edit->SetEnabled(false);
        EXPECT_FALSE(IsWindow(native) && IsWindowEnabled(native)) << c.name;
        TypeText(L"5");
        // Checked and closed first; then time for the key to arrive where it must not.
        PumpUntilThenFor([&] { return Regex(c.name, c.result) >= 1 && edit->GetNativeEditHWND() == nullptr; }, 200);
        EXPECT_EQ(c.kept, TextOf(edit)) << c.name;
        EXPECT_EQ(1, Regex(c.name, c.result)) << c.name;
        EXPECT_EQ(0, Regex(c.name, c.result == 6 ? 7 : 6)) << c.name;
        EXPECT_EQ(nullptr, edit->GetNativeEditHWND()) << c.name;
        EXPECT_EQ(1, wnd.CountNotify(L"setfocus", c.name)) << "a disabled edit does not take the focus back";

        edit->SetEnabled(true);
        edit->SetAttribute(L"regularcheck", L"");
        native = ClickInto(edit);
        ASSERT_NE(nullptr, native) << c.name;
        EXPECT_TRUE(IsWindowEnabled(native)) << c.name;
        TypeText(L"6");
        EXPECT_EQ(std::wstring(c.kept) + L"6", TextOf(edit)) << c.name;
        ClickAway();
        PumpFor(50);
    }
}

// The edit under real input: the native window it opens over its text when
// clicked and closes when the focus leaves, what typing does in each mode
// (plain, Chinese, password, digits only, limited length, read-only, hot
// key), and the notifications that come of it ("setfocus", "textchanged",
// "return", "killfocus", "OnEditTimer").
#include "EditTestSupport.h"
#include "SkinUITestSupport.h"

#include "Controls/EditWnd.h"
#include "Core/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// Drives edits in a test window with mouse and keyboard input and compares what the edit holds,
// what its native window shows and what was notified. Each test adds its edits to the root before
// Open, then clicks into one to get the native window's handle, which the later steps type into or
// query. The edit's own text and the native window's text are read separately, so a break in
// passing text between them shows up. Notifications are counted by the edit's name, whereas text
// is read through its pointer.
class EditInputTest : public CEditWindowFixture {};

} // namespace

TEST_F(EditInputTest, ClickOpensTheNativeWindowOverTheTextAndLeavingClosesIt)
{
    CEditUI* edit = AddEdit(root, L"e", RECT{20, 20, 220, 52}, L"text=\"abc\"");
    Open();
    ASSERT_EQ(nullptr, edit->GetNativeEditHWND());

    HWND native = ClickInto(edit);
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(L"EditWnd", ClassOf(native));
    EXPECT_EQ(wnd.GetHWND(), GetParent(native));
    EXPECT_TRUE(IsWindowVisible(native));
    EXPECT_EQ(native, FocusWindow());
    EXPECT_EQ(L"abc", WindowText(native));
    EXPECT_EQ(edit, wnd.pm.GetFocus());

    // It lies over the text rectangle: the padding (4, 3, 4, 3) off, cut to
    // the font's height and centred.
    RECT placed = {};
    GetWindowRect(native, &placed);
    // The window rectangle comes in screen coordinates; passing it as two points converts both
    // corners to the client coordinates that the edit's own position uses.
    MapWindowPoints(nullptr, wnd.GetHWND(), reinterpret_cast<POINT*>(&placed), 2);
    const LONG fontHeight = wnd.pm.GetFontInfo(-1)->tm.tmHeight;
    EXPECT_EQ(24, placed.left);
    EXPECT_EQ(216, placed.right);
    EXPECT_EQ(fontHeight, placed.bottom - placed.top);
    // Without the padding, 20..52 becomes 23..49, which is 26 high. A font 16 high would leave 10
    // over, so the top would be 23 + 5 = 28.
    EXPECT_EQ(23 + (26 - fontHeight) / 2, placed.top);
    // The caret stands at the end of the text.
    DWORD start = 0, end = 0;
    SendMessageW(native, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(3u, start);
    EXPECT_EQ(3u, end);
    EXPECT_EQ((std::vector<std::wstring>{L"setfocus"}), Notes(L"e"));

    ClickAway();
    // The handle is polled for up to two seconds because the window may still exist when ClickAway
    // returns. The checks below depend on it being gone.
    PumpUntil([native] { return !IsWindow(native); }, 2000);
    EXPECT_FALSE(IsWindow(native)) << "the native window closes when it loses the keyboard focus";
    EXPECT_EQ(nullptr, edit->GetNativeEditHWND());
    EXPECT_EQ((std::vector<std::wstring>{L"setfocus", L"killfocus", L"killfocus"}), Notes(L"e"))
        << "the native window's own, then the paint manager's";
    EXPECT_EQ(L"abc", TextOf(edit));
}

TEST_F(EditInputTest, TypedChineseTextReachesTheEditWithEveryChange)
{
    CEditUI* edit = AddEdit(root, L"e", RECT{20, 20, 220, 52});
    Open();
    HWND native = ClickInto(edit);
    ASSERT_NE(nullptr, native);

    const std::wstring typed = L"\u6295\u5C4F\u7801 OK";  // 投屏码 OK
    TypeText(typed);
    EXPECT_EQ(typed, TextOf(edit));
    EXPECT_EQ(typed, WindowText(native));
    // Six characters, three Chinese, a space and two Latin letters, each take one UTF-16 unit, so
    // size() is also the number of keystrokes: six notifications.
    EXPECT_EQ(static_cast<int>(typed.size()), wnd.CountNotify(L"textchanged", L"e"))
        << "one notification for each character";

    KeyTap(VK_RETURN);
    EXPECT_EQ(1, wnd.CountNotify(L"return", L"e"));
    EXPECT_EQ(typed, TextOf(edit)) << "Enter adds nothing to a single line";

    // A text set by the program while the window is open shows in it and is
    // reported too.
    edit->SetText(L"\u4E2D\u6587");
    EXPECT_EQ(L"\u4E2D\u6587", WindowText(native));
    // Six typed characters plus one SetText make seven, which also shows that Enter reported no
    // text change.
    EXPECT_EQ(static_cast<int>(typed.size()) + 1, wnd.CountNotify(L"textchanged", L"e"));
}

TEST_F(EditInputTest, ModesShapeWhatTypingLeaves)
{
    // The initial text counts towards the limit: with maxchar 4 and "ab" present, "c" and "d" fit
    // while "e" and "f" are refused. In the last row numberonly is given twice and the later value
    // wins, so the letter in "a1" stays.
    struct TCase {
        const wchar_t* attributes;
        const wchar_t* initial;
        std::wstring typed;
        std::wstring expected;
    } cases[] = {
        {L"numberonly=\"true\"", L"", L"1a2-3", L"123"},
        {L"maxchar=\"5\"", L"", L"1234567", L"12345"},
        {L"maxchar=\"4\"", L"ab", L"cdef", L"abcd"},
        {L"readonly=\"true\"", L"keep", L"xyz", L"keep"},
        {L"password=\"true\" passwordchar=\"#\"", L"", L"s3cret", L"s3cret"},
        {L"numberonly=\"true\" numberonly=\"false\"", L"", L"a1", L"a1"},
    };
    // All the edits share the name "e", so the pointers are kept to tell them apart; the index
    // also pairs each with its case.
    std::vector<CEditUI*> edits;
    int top = 4;
    for (const auto& c : cases) {
        std::wstring attributes = c.attributes;
        attributes += L" text=\"";
        attributes += c.initial;
        attributes += L"\"";
        edits.push_back(AddEdit(root, L"e", RECT{10, top, 200, top + 30}, attributes.c_str()));
        // Rows are 30 high and 40 apart, so the edits do not overlap and a click lands in the
        // intended one.
        top += 40;
    }
    Open();
    for (size_t i = 0; i < edits.size(); ++i) {
        HWND native = ClickInto(edits[i]);
        ASSERT_NE(nullptr, native) << i;
        TypeText(cases[i].typed);
        EXPECT_EQ(cases[i].expected, TextOf(edits[i])) << cases[i].attributes;
        EXPECT_EQ(cases[i].expected, WindowText(native)) << cases[i].attributes;
        // The mask affects display alone: the native window's text, compared above, is still the
        // real password, so the style and mask character are checked separately.
        if (edits[i]->IsPasswordMode()) {
            EXPECT_TRUE(GetWindowLongPtrW(native, GWL_STYLE) & ES_PASSWORD);
            EXPECT_EQ(static_cast<LRESULT>(L'#'), SendMessageW(native, EM_GETPASSWORDCHAR, 0, 0));
        }
        ClickAway();
        PumpUntil([native] { return !IsWindow(native); }, 2000);
        EXPECT_FALSE(IsWindow(native));
        EXPECT_EQ(cases[i].expected, TextOf(edits[i])) << "kept after the window closed";
    }
}

TEST_F(EditInputTest, SelectionAndCentredMarginsOnTheOpenWindow)
{
    CEditUI* edit = AddEdit(root, L"code", RECT{20, 20, 128, 60}, L"text=\"123\"");
    Open();
    edit->SetSel(0, 1);  // closed: nothing happens, nothing breaks
    HWND native = ClickInto(edit);
    ASSERT_NE(nullptr, native);

    // The end is exclusive: 1 to 2 selects just the "2" of "123".
    edit->SetSel(1, 2);
    DWORD start = 0, end = 0;
    SendMessageW(native, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(1u, start);
    EXPECT_EQ(2u, end);

    // Inner width 108 - 4 - 4 = 100; three characters 20 wide leave 20 on
    // each side.
    edit->GetNativeWindow()->CenterTextMargins(20);
    const LRESULT margins = SendMessageW(native, EM_GETMARGINS, 0, 0);
    EXPECT_EQ(20, LOWORD(margins));
    EXPECT_EQ(20, HIWORD(margins));
    // Wider than the box: no margin rather than a huge one.
    edit->GetNativeWindow()->CenterTextMargins(50);
    EXPECT_EQ(0, LOWORD(SendMessageW(native, EM_GETMARGINS, 0, 0)));
}

TEST_F(EditInputTest, HotKeyModeShowsTheCombinationPressed)
{
    CEditUI* edit = AddEdit(root, L"hk", RECT{20, 20, 260, 52}, L"hotkey=\"true\"");
    Open();
    EXPECT_TRUE(edit->IsReadOnly()) << "hot-key mode keeps the edit read-only";
    // Hot-key mode outranks the attribute: turning readonly off must not let ordinary typing in.
    edit->SetAttribute(L"readonly", L"false");
    EXPECT_TRUE(edit->IsReadOnly());
    HWND native = ClickInto(edit);
    ASSERT_NE(nullptr, native);

    // Keys are pressed and released separately because the combination builds up while the
    // modifiers are held.
    KeyDown(VK_CONTROL);
    EXPECT_EQ(L"CTRL + ", TextOf(edit));
    KeyDown(VK_SHIFT);
    KeyDown(VK_F5);
    EXPECT_EQ(L"CTRL + SHIFT + F5", TextOf(edit));
    EXPECT_EQ(L"CTRL + SHIFT + F5", WindowText(native));
    ASSERT_EQ(3, edit->GetHotKeyPartCount());
    // Parts are stored in the order pressed. Modifiers are kept as MK_ flags, not as the
    // virtual-key codes that were sent, while the final key keeps its VK_ code.
    EXPECT_EQ(static_cast<UINT>(MK_CONTROL), edit->GetHotKeyPart(0));
    EXPECT_EQ(static_cast<UINT>(MK_SHIFT), edit->GetHotKeyPart(1));
    EXPECT_EQ(static_cast<UINT>(VK_F5), edit->GetHotKeyPart(2));
    KeyUp(VK_F5);
    KeyUp(VK_SHIFT);
    KeyUp(VK_CONTROL);
    EXPECT_EQ(L"CTRL + SHIFT + F5", TextOf(edit)) << "a complete combination stays";

    // A new modifier press starts over, replacing the finished combination instead of extending
    // it.
    KeyDown(VK_CONTROL);
    EXPECT_EQ(L"CTRL + ", TextOf(edit));
    KeyUp(VK_CONTROL);
    EXPECT_EQ(L"", TextOf(edit)) << "an incomplete one follows the keys";

    KeyDown(VK_MENU);
    KeyDown('K');
    EXPECT_EQ(L"ALT + K", TextOf(edit));
    KeyUp('K');
    KeyUp(VK_MENU);

    KeyDown(VK_SHIFT);
    EXPECT_EQ(L"SHIFT + ", TextOf(edit));
    // Shift is still held here, so the focus leaves before any final key has completed the
    // combination.
    ClickAway();
    KeyUp(VK_SHIFT);
    EXPECT_EQ(L"", TextOf(edit)) << "losing the focus mid-combination empties it";
}

TEST_F(EditInputTest, TextPollReportsChangesWhileTheWindowIsOpen)
{
    CEditUI* edit = AddEdit(root, L"poll", RECT{20, 20, 220, 52}, L"enabletimer=\"true\" timerdelay=\"30\"");
    Open();
    HWND native = ClickInto(edit);
    ASSERT_NE(nullptr, native);
    // With a delay of 30, pumping for 100 gives the poll time to report anything caused by
    // opening, so the baseline below excludes it.
    PumpFor(100);
    const int before = wnd.CountNotify(L"OnEditTimer", L"poll");
    TypeText(L"x");
    PumpUntil([&] { return wnd.CountNotify(L"OnEditTimer", L"poll") > before; }, 5000);
    // One typed character is one change, so the count rises by exactly one even if several ticks
    // pass.
    EXPECT_EQ(before + 1, wnd.CountNotify(L"OnEditTimer", L"poll"));
    PumpFor(120);
    EXPECT_EQ(before + 1, wnd.CountNotify(L"OnEditTimer", L"poll")) << "nothing while the text stays";

    ClickAway();
    // The closed state must be reached before the count is taken, otherwise a last tick could
    // still raise it.
    ASSERT_TRUE(PumpUntil([&] { return edit->GetNativeEditHWND() == nullptr; }));
    const int closed = wnd.CountNotify(L"OnEditTimer", L"poll");
    // The text really changes here, so an unchanged count shows that the polling stopped and not
    // that there was nothing to report.
    edit->SetText(L"changed");
    PumpFor(120);
    EXPECT_EQ(closed, wnd.CountNotify(L"OnEditTimer", L"poll")) << "the poll stops with the window";
}

TEST_F(EditInputTest, TipStandsForAnEmptyTextWhileIdle)
{
    CEditUI* edit = AddEdit(root, L"tip", RECT{20, 20, 220, 52}, L"tipvalue=\"hint\"");
    EXPECT_EQ(L"", TextOf(edit)) << "setting a tip does not change the text";
    Open();  // the first paint focuses the edit; the test starts with a click away
    // The tip is returned as the edit's text, so code reading the text of an idle, empty edit gets
    // "hint" and not an empty string.
    EXPECT_EQ(L"hint", TextOf(edit)) << "left empty: the tip is shown";

    HWND native = ClickInto(edit);
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(L"", TextOf(edit)) << "focus back: the tip goes";
    EXPECT_EQ(L"", WindowText(native));
    TypeText(L"12");
    ClickAway();
    // Text typed before leaving keeps the tip from coming back.
    EXPECT_EQ(L"12", TextOf(edit));
}

// Rows of the dispatch table (DispatchTable.h): what the keyboard and the
// edits' own windows make the controls report to their window, heard by
// the window's notifier, which acts: a button's key and shortcut, the
// edit's native window (what is typed, Enter, the focus leaving, the
// text's check, its polling timer) and the rich edit's Enter.
#include "Controls/ButtonUI.h"
#include "Controls/EditUI.h"
#include "Controls/RichEditUI.h"
#include "DispatchRows.h"
#include "DispatchTable.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace {

// A button with the focus reports "click" as Enter goes down.
void ButtonKey(CCaseRun& run)
{
    CButtonUI* button = OpenWithButton(run, true);
    run.ActOnNotify(L"click", button);
    PressKey(run, VK_RETURN);
    run.ExpectTheEnd();
}

// Alt and a button's shortcut focus it and report "click".
void ButtonShortcut(CCaseRun& run)
{
    CButtonUI* button = run.Add<CButtonUI>(L"go", L"float=\"true\" pos=\"20,20,120,50\" text=\"Go\" shortcut=\"G\"");
    run.SetSender(button);
    run.Open();
    run.ActOnNotify(L"click", button);
    PressAltKey(run, 'G');
    run.ExpectTheEnd();
}

// An edit whose native window is open, with the keyboard in it; a button
// beside it to take the focus.
struct TOpenEdit {
    CEditUI* edit;
    CButtonUI* other;
};

TOpenEdit OpenEdit(CCaseRun& run, const wchar_t* more)
{
    const std::wstring attributes = std::wstring(L"float=\"true\" pos=\"20,20,220,52\" text=\"123\" ") + more;
    TOpenEdit open = {run.Add<CEditUI>(L"E", attributes.c_str()),
                      run.Add<CButtonUI>(L"other", L"float=\"true\" pos=\"20,80,120,110\" text=\"Other\"")};
    run.root->SetBkColor(0xFFE0E0E0);
    run.SetSender(open.edit);
    run.Open();
    SetForegroundWindow(run.hwnd);
    ClickOn(run, open.edit);
    EXPECT_TRUE(PumpUntil(
        [&] { return open.edit->GetNativeEditHWND() && GetFocus() == open.edit->GetNativeEditHWND(); }, 3000))
        << "the edit's window did not take the keyboard";
    return open;
}

// What is typed reports "textchanged": a key, or the program's own text
// for the native window.
void EditTextChanged(CCaseRun& run)
{
    TOpenEdit open = OpenEdit(run, L"");
    run.ActOnNotify(L"textchanged", open.edit);
    if (run.ByMessage())
        PressKey(run, '4');
    else
        SetWindowTextW(open.edit->GetNativeEditHWND(), L"typed");
    run.ExpectTheEnd();
}

// The keyboard leaves for no window at all: the native window goes, and
// the edit keeps its window's focus. A press on it opens the native window
// again and reports "setfocus".
void EditFocusAgain(CCaseRun& run)
{
    TOpenEdit open = OpenEdit(run, L"");
    const HWND native = open.edit->GetNativeEditHWND();
    SetForegroundWindow(GetDesktopWindow());
    PumpUntil([&] { return !IsWindow(native); }, 1000);
    run.Settle();
    ASSERT_EQ(open.edit, run.wnd->pm.GetFocus());
    run.ActOnNotify(L"setfocus", open.edit);
    ClickOn(run, open.edit);
    run.ExpectTheEnd();
}

// Enter in the native window reports "return".
void EditReturn(CCaseRun& run)
{
    TOpenEdit open = OpenEdit(run, L"");
    run.ActOnNotify(L"return", open.edit);
    PressKey(run, VK_RETURN);
    run.ExpectTheEnd();
}

// The focus moving on (a click on the other button, or the program's
// SetFocus) closes the native window, which reports "killfocus"; with a
// pattern, the same loss of the focus checks the text: "OnEditRegex".
void EditLosesFocus(CCaseRun& run, const wchar_t* attributes, const wchar_t* type)
{
    TOpenEdit open = OpenEdit(run, attributes);
    run.ActOnNotify(type, open.edit);
    if (run.ByMessage())
        ClickOn(run, open.other);
    else
        open.other->SetFocus();
    run.ExpectTheEnd();
}

void EditKillFocus(CCaseRun& run) { EditLosesFocus(run, L"", L"killfocus"); }
void EditRegex(CCaseRun& run) { EditLosesFocus(run, L"regularcheck=\"\\d{3}\"", L"OnEditRegex"); }

// The keyboard leaves the edit for no window at all: its check waits
// (the session is held) until the edit goes. Removed (at once, or by the
// delayed clean-up's message), it checks and reports "OnEditRegex" as it
// ends.
void EditHeldCheck(CCaseRun& run)
{
    TOpenEdit open = OpenEdit(run, L"regularcheck=\"\\d{3}\"");
    run.SetSender(open.edit, run.holder);
    const HWND native = open.edit->GetNativeEditHWND();
    SetForegroundWindow(GetDesktopWindow());
    PumpUntilThenFor([&] { return GetFocus() != native; }, 100);
    ASSERT_FALSE(run.Saw(L"OnEditRegex:E")) << "held, not checked";
    run.ActOnNotify(L"OnEditRegex", open.edit);
    run.freed.push_back(open.edit);
    run.holder->SetDelayedDestroy(run.ByMessage());
    EXPECT_TRUE(run.holder->Remove(open.edit));
    run.ExpectTheEnd();
    EXPECT_TRUE(run.Saw(L"OnEditRegex:E"));
}

// An edit that polls its text reports "OnEditTimer" at the tick after a
// change.
void EditTimer(CCaseRun& run)
{
    TOpenEdit open = OpenEdit(run, L"enabletimer=\"true\" timerdelay=\"10\"");
    run.ActOnNotify(L"OnEditTimer", open.edit);
    SetWindowTextW(open.edit->GetNativeEditHWND(), L"typed");
    run.ExpectTheEnd();
}

// A rich edit that does not take Enter reports "return" for it: a key with
// the focus in it, or the program's own key message for it.
void RichEditReturn(CCaseRun& run)
{
    QuarantineRichText();
    CRichEditUI* edit =
        run.Add<CRichEditUI>(L"R", L"float=\"true\" pos=\"10,10,210,110\" text=\"first\" wantreturn=\"false\"");
    run.SetSender(edit);
    run.Open();
    ASSERT_NE(nullptr, edit->GetHost()) << "no text services";
    if (!run.SenderKept()) run.freed.push_back(edit->GetHost());
    run.ActOnNotify(L"return", edit);
    if (run.ByMessage()) {
        run.wnd->pm.SetFocus(edit);
        PressKey(run, VK_RETURN);
    } else {
        edit->TxSendMessage(WM_KEYDOWN, VK_RETURN, 0, nullptr);
    }
    run.ExpectTheEnd();
}

const char kKeyOnly[] = "the key comes as a message only";

} // namespace

const std::vector<TCallOut>& InputCallOuts()
{
    static const std::vector<TCallOut> rows = {
        {"ButtonKey", ButtonKey, kNoTrait, nullptr, kKeyOnly},
        {"ButtonShortcut", ButtonShortcut, kNoTrait, nullptr, kKeyOnly},
        {"EditTextChanged", EditTextChanged, kNoTrait, nullptr, nullptr},
        {"EditReturn", EditReturn, kNoTrait, nullptr, kKeyOnly},
        {"EditFocusAgain", EditFocusAgain, kNoTrait, nullptr, "only the mouse presses an edit"},
        {"EditKillFocus", EditKillFocus, kNoTrait, nullptr, nullptr},
        {"EditRegex", EditRegex, kNoTrait, nullptr, nullptr},
        {"EditHeldCheck", EditHeldCheck, kNoTrait, nullptr, nullptr},
        {"EditTimer", EditTimer, kNoTrait, nullptr, "the edit polls its text on its window's WM_TIMER only"},
        {"RichEditReturn", RichEditReturn, kNoTrait, nullptr, nullptr},
    };
    return rows;
}

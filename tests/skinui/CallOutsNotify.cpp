// Rows of the dispatch table (DispatchTable.h): the notifications the
// standard controls send to their window (the lists' and trees' are in
// CallOutsLists.cpp), each heard by the window's
// notifier, which acts. Each is reached by real input, and by the
// program's own call where one makes it.
#include "Controls/ButtonUI.h"
#include "Controls/GifLabelUI.h"
#include "Controls/OptionUI.h"
#include "Controls/ScrollBarUI.h"
#include "Controls/SliderUI.h"
#include "Controls/TextUI.h"
#include "Core/TabLayoutUI.h"
#include "DispatchRows.h"
#include "DispatchTable.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// A button: "click" as the mouse lets go over it, or at the program's
// Activate.
void ButtonClick(CCaseRun& run)
{
    CButtonUI* button =
        run.Add<CButtonUI>(L"go", L"float=\"true\" pos=\"20,20,120,50\" text=\"Go\" bkcolor=\"#FFCCCCCC\"");
    run.SetSender(button);
    run.Open();
    run.ActOnNotify(L"click", button);
    if (run.ByMessage())
        ClickOn(run, button);
    else
        button->Activate();
    run.ExpectTheEnd();
    EXPECT_TRUE(run.Saw(L"click:go"));
}

// An option of a group of two: "selectchanged" as it is clicked, or
// selected by the program. The other one gives its selection up.
void OptionSelected(CCaseRun& run)
{
    COptionUI* first = run.Add<COptionUI>(L"first", L"float=\"true\" pos=\"20,20,120,50\" group=\"g\" selected=\"true\"");
    COptionUI* second = run.Add<COptionUI>(L"second", L"float=\"true\" pos=\"140,20,240,50\" group=\"g\"");
    run.SetSender(second);
    run.Open();
    run.ActOnNotify(L"selectchanged", second);
    if (run.ByMessage())
        ClickOn(run, second);
    else
        second->Selected(true);
    run.ExpectTheEnd();
    if (run.SenderKept()) {
        EXPECT_TRUE(second->IsSelected());
        EXPECT_FALSE(first->IsSelected());
    }
}

// A tab layout of two pages reports "tabselect" as a button bound to it
// is clicked, or as the program selects the page.
void TabSelect(CCaseRun& run)
{
    CTabLayoutUI* tabs = run.Add<CTabLayoutUI>(L"tabs", L"float=\"true\" pos=\"10,60,390,290\"");
    for (int i = 0; i < 2; ++i) {
        CContainerUI* page = run.Add<CContainerUI>((L"page" + std::to_wstring(i)).c_str(), L"", tabs);
        run.Add<CControlUI>((L"on" + std::to_wstring(i)).c_str(), L"float=\"true\" pos=\"10,10,110,60\"", page);
    }
    CButtonUI* bound = run.Add<CButtonUI>(
        L"bound", L"float=\"true\" pos=\"20,10,120,40\" text=\"Page\" bindtablayoutname=\"tabs\" bindtabindex=\"1\"");
    run.SetSender(tabs);
    run.Open();
    run.ActOnNotify(L"tabselect", tabs);
    if (run.ByMessage())
        ClickOn(run, bound);
    else
        tabs->SelectItem(1);
    run.ExpectTheEnd();
    if (run.SenderKept()) {
        EXPECT_EQ(1, tabs->GetCurSel());
    }
}

// The root reports "windowinit" at the window's first paint: the one the
// message loop dispatches, or the program's UpdateWindow.
void WindowInit(CCaseRun& run)
{
    run.Add<CControlUI>(L"A", L"float=\"true\" pos=\"10,10,110,60\" bkcolor=\"#FFFF0000\"");
    run.SetSender(run.root, nullptr);
    run.ActOnNotify(L"windowinit");
    run.Open(false);
    if (!run.ByMessage()) UpdateWindow(run.hwnd);
    run.ExpectTheEnd();
    EXPECT_TRUE(run.Saw(L"windowinit:root"));
}

// Two buttons: "setfocus" as the second one takes the focus (pressed, or
// given it by the program), "killfocus" as the first one loses it.
void FocusMoves(CCaseRun& run, bool toTheNew)
{
    CButtonUI* first = run.Add<CButtonUI>(L"first", L"float=\"true\" pos=\"20,20,120,50\" text=\"1\"");
    CButtonUI* second = run.Add<CButtonUI>(L"second", L"float=\"true\" pos=\"140,20,240,50\" text=\"2\"");
    CControlUI* sender = toTheNew ? second : first;
    run.SetSender(sender);
    run.Open();
    run.wnd->pm.SetFocus(first);
    run.ActOnNotify(toTheNew ? L"setfocus" : L"killfocus", sender);
    if (run.ByMessage())
        ClickOn(run, second);
    else
        second->SetFocus();
    run.ExpectTheEnd();
    if (run.WindowKept()) {
        CControlUI* focus = run.wnd->pm.GetFocus();
        EXPECT_TRUE(!focus || (!focus->IsDestroyed() && focus->IsFocused())) << "the focus names a control that ended";
    }
}

void FocusSet(CCaseRun& run) { FocusMoves(run, true); }
void FocusKilled(CCaseRun& run) { FocusMoves(run, false); }

// A slider reports "valuechanged" as the mouse lets go on its track.
void SliderValue(CCaseRun& run)
{
    CSliderUI* slider = run.Add<CSliderUI>(
        L"slider", L"float=\"true\" pos=\"20,20,220,44\" min=\"0\" max=\"100\" value=\"0\" thumbsize=\"10,20\"");
    run.SetSender(slider);
    run.Open();
    run.ActOnNotify(L"valuechanged", slider);
    ClickOn(run, slider);
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_GT(slider->GetValue(), 0);
    }
}

// A scroll bar of nobody's reports "scroll" as its arrow is pressed.
void ScrollBarScroll(CCaseRun& run)
{
    CScrollBarUI* bar = run.Add<CScrollBarUI>(L"bar", L"float=\"true\" pos=\"360,10,376,250\" range=\"1000\"");
    run.SetSender(bar);
    run.Open();
    run.ActOnNotify(L"scroll", bar);
    const POINT arrow = Centre(bar->GetButton2Rect());
    MouseClick(run.hwnd, arrow.x, arrow.y);
    run.ExpectTheEnd();
    if (run.SenderKept()) {
        EXPECT_GT(bar->GetScrollPos(), 0);
    }
}

// A text reports "link" as the mouse lets go over its link.
void TextLink(CCaseRun& run)
{
    CTextUI* text = run.Add<CTextUI>(
        L"text", L"float=\"true\" pos=\"10,10,390,60\" textcolor=\"#FF000000\" showhtml=\"true\" align=\"left\"");
    text->SetText(L"go {a first}here{/a} now");
    run.SetSender(text);
    run.Open();
    ASSERT_EQ(1, text->GetLinkCount());
    run.ActOnNotify(L"link", text);
    const POINT at = Centre(text->GetLinkRect(0));
    MouseClick(run.hwnd, at.x, at.y);
    run.ExpectTheEnd();
}

// A control's timer: "timer" at each WM_TIMER of its window.
void ControlTimer(CCaseRun& run)
{
    CControlUI* ticker = run.Add<CControlUI>(L"ticker", L"float=\"true\" pos=\"10,10,110,60\"");
    run.SetSender(ticker);
    run.Open();
    run.ActOnNotify(L"timer", ticker);
    ASSERT_TRUE(run.wnd->pm.SetTimer(ticker, 7, 10));
    run.ExpectTheEnd();
}

// A control with a context menu (a plain one, or a button) reports "menu"
// as the right button lets go over it.
void RightClickMenu(CCaseRun& run, CControlUI* control)
{
    run.SetSender(control);
    run.Open();
    run.ActOnNotify(L"menu", control);
    RightClickOn(run, control);
    run.ExpectTheEnd();
}

void ContextMenu(CCaseRun& run)
{
    RightClickMenu(run, run.Add<CControlUI>(L"menu", L"float=\"true\" pos=\"10,10,110,60\" menu=\"true\""));
}

void ButtonMenu(CCaseRun& run)
{
    RightClickMenu(run,
                   run.Add<CButtonUI>(L"go", L"float=\"true\" pos=\"20,20,120,50\" text=\"Go\" menu=\"true\""));
}

// A control reports "mouseenter" as the pointer comes over it, and
// "mouseleave" as it goes: a button, a container, and a GIF label (here
// without its animation).
void Hover(CCaseRun& run, CControlUI* control, bool leaves)
{
    run.SetSender(control);
    run.Open();
    run.ActOnNotify(leaves ? L"mouseleave" : L"mouseenter", control);
    const POINT at = Centre(control->GetPos());
    MouseMove(run.hwnd, at.x, at.y);
    if (leaves) MouseMove(run.hwnd, 300, 200);
    run.ExpectTheEnd();
}

CControlUI* AddHotButton(CCaseRun& run)
{
    return run.Add<CButtonUI>(L"hot", L"float=\"true\" pos=\"20,20,120,50\" text=\"Hot\"");
}

void MouseEnter(CCaseRun& run) { Hover(run, AddHotButton(run), false); }
void MouseLeave(CCaseRun& run) { Hover(run, AddHotButton(run), true); }

void ContainerEnter(CCaseRun& run)
{
    Hover(run, run.Add<CContainerUI>(L"box", L"float=\"true\" pos=\"20,20,220,120\" bkcolor=\"#FFCCCCCC\""), false);
}

void GifLabelEnter(CCaseRun& run)
{
    Hover(run, run.Add<CGifLabelUI>(L"gif", L"float=\"true\" pos=\"20,20,220,120\" text=\"gif\""), false);
}

const char kMouseOnly[] = "only the mouse makes it";

} // namespace

const std::vector<TCallOut>& NotificationCallOuts()
{
    static const std::vector<TCallOut> rows = {
        {"ButtonClick", ButtonClick, kNoTrait, nullptr, nullptr},
        {"OptionSelected", OptionSelected, kNoTrait, nullptr, nullptr},
        {"TabSelect", TabSelect, kNoTrait, nullptr, nullptr},
        {"WindowInit", WindowInit, kSenderIsRoot, nullptr, nullptr},
        {"FocusSet", FocusSet, kNoTrait, nullptr, nullptr},
        {"FocusKilled", FocusKilled, kNoTrait, nullptr, nullptr},
        {"SliderValue", SliderValue, kNoTrait, nullptr,
         "the slider reports the user's changes only: the program's SetValue does not notify"},
        {"ScrollBarScroll", ScrollBarScroll, kNoTrait, nullptr,
         "a bar reports the user's scrolling only: the program's SetScrollPos does not notify"},
        {"TextLink", TextLink, kNoTrait, nullptr, kMouseOnly},
        {"ControlTimer", ControlTimer, kNoTrait, nullptr, "a control's timer ticks through its window's WM_TIMER only"},
        {"ContextMenu", ContextMenu, kNoTrait, nullptr,
         "a context menu is asked for by the mouse or the menu key, as a message"},
        {"MouseEnter", MouseEnter, kNoTrait, nullptr, "only the pointer makes a control hot"},
        {"MouseLeave", MouseLeave, kNoTrait, nullptr, "only the pointer makes a control hot"},
        {"ContainerEnter", ContainerEnter, kNoTrait, nullptr, "only the pointer makes a control hot"},
        {"GifLabelEnter", GifLabelEnter, kNoTrait, nullptr, "only the pointer makes a control hot"},
        {"ButtonMenu", ButtonMenu, kNoTrait, nullptr,
         "a context menu is asked for by the mouse or the menu key, as a message"},
    };
    return rows;
}

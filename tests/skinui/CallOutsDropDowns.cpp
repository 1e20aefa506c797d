// Rows of the dispatch table (DispatchTable.h): drop-downs. A combo shows
// its drop-down (the window's handler of the activation it takes away, and
// of "dropdown"), the drop-down ends (the combo's size handler as it is
// placed again), the combo's selection moves by the keyboard; a calendar
// button shows its calendar (the window's handler of the activation), and a
// calendar reports the year it turns to and the day picked (the latter
// queued, heard when the window's next message sends it out).
#include "Controls/ButtonUI.h"
#include "Controls/Calendar/CalendarUI.h"
#include "Controls/Combo/ComboUI.h"
#include "Controls/Combo/ComboWnd.h"
#include "Core/HorizontalLayoutUI.h"
#include "DispatchRows.h"
#include "DispatchTable.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

// Opens the drop-down: a click on the combo, or the program's Activate.
void DropDown(CCaseRun& run, CComboUI* combo)
{
    if (run.ByMessage())
        ClickOn(run, combo);
    else
        combo->Activate();
}

// The drop-down makes the window's caption active as it shows; the
// window's handler of that acts.
void ComboActivation(CCaseRun& run)
{
    CComboUI* combo = AddCombo(run);
    run.SetSender(combo);
    run.Open();
    run.onMessage = [&](UINT uMsg, WPARAM wParam, LPARAM, LRESULT&) {
        if (uMsg == WM_NCACTIVATE && wParam) run.Act();
        return false;
    };
    DropDown(run, combo);
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        ASSERT_NE(nullptr, combo->GetDropDown());
        EXPECT_TRUE(IsWindowVisible(combo->GetDropDown()->GetHWND()));
        EXPECT_TRUE(run.Saw(L"dropdown:combo"));
    } else if (!run.SenderKept()) {
        // A combo that ended as its drop-down showed reports no drop-down.
        EXPECT_FALSE(run.Saw(L"dropdown:combo"));
    }
}

// The combo reports "dropdown" once its drop-down shows.
void ComboDropDown(CCaseRun& run)
{
    CComboUI* combo = AddCombo(run);
    run.SetSender(combo);
    run.Open();
    run.ActOnNotify(L"dropdown", combo);
    DropDown(run, combo);
    run.ExpectTheEnd();
}

// The drop-down open, the combo's size handler acts from then on; the
// drop-down closes by WM_CLOSE (a message), or the program destroys its
// window. Either way it hands the rows back and places the combo again,
// and deletes itself once nothing holds it.
void DropDownEnds(CCaseRun& run)
{
    CComboUI* combo = AddCombo(run);
    run.SetSender(combo);
    run.Open();
    ASSERT_TRUE(combo->Activate());
    ASSERT_NE(nullptr, combo->GetDropDown());
    run.Settle();
    TDelegateHandler onSize;
    onSize.action = [&] { run.Act(); };
    combo->OnSize.Add(THandlerDelegate(&onSize, &TDelegateHandler::Run, 0));
    const HWND dropDown = combo->GetDropDown()->GetHWND();
    run.freed.push_back(combo->GetDropDown());
    if (run.ByMessage())
        PostMessageW(dropDown, WM_CLOSE, 0, 0);
    else
        DestroyWindow(dropDown);
    run.ExpectTheEnd();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dropDown); }, 3000));
    if (run.does == TDoes::kNothing) {
        EXPECT_EQ(nullptr, combo->GetDropDown());
        EXPECT_EQ(5, combo->GetCount());
        EXPECT_EQ(&run.wnd->pm, combo->GetItemAt(0)->GetManager());
    }
}

// The combo with the focus reports "itemselect" as the Down key moves its
// selection, or as the program selects a row.
void ComboItemSelect(CCaseRun& run)
{
    CComboUI* combo = AddCombo(run);
    run.SetSender(combo);
    run.Open();
    run.ActOnNotify(L"itemselect", combo);
    if (run.ByMessage()) {
        run.wnd->pm.SetFocus(combo);
        PressKey(run, VK_DOWN);
    } else {
        combo->SelectItem(2);
    }
    run.ExpectTheEnd();
    if (run.SenderKept()) {
        EXPECT_GE(combo->GetCurSel(), 0);
    }
}

// A calendar button pressed: showing its calendar takes the activation
// from the window, whose handler of that acts.
void CalendarActivation(CCaseRun& run)
{
    CButtonUI* button =
        run.Add<CButtonUI>(L"pick", L"float=\"true\" pos=\"20,20,150,46\" text=\"Pick\" calendarname=\"drop\"");
    run.SetSender(button);
    run.Open();
    SetActiveWindow(run.hwnd);
    run.Settle();
    ASSERT_EQ(run.hwnd, GetActiveWindow());
    run.onMessage = [&](UINT uMsg, WPARAM wParam, LPARAM, LRESULT&) {
        if (uMsg == WM_NCACTIVATE && !wParam) run.Act();
        return false;
    };
    if (run.ByMessage())
        ClickOn(run, button);
    else
        button->Activate();
    run.ExpectTheEnd();
    EXPECT_TRUE(run.Saw(L"click:pick"));
}

// A calendar of January 2026.
CCalendarUI* AddCalendar(CCaseRun& run)
{
    CCalendarUI* calendar =
        run.Add<CCalendarUI>(L"cal", L"float=\"true\" pos=\"10,10,232,200\" bkcolor=\"#FFFFFFFF\"");
    run.SetSender(calendar);
    run.Open();
    calendar->InitCalendar(2026, 1);
    run.Settle();
    return calendar;
}

// The calendar turns to the next year (its button clicked, or activated
// by the program) and reports "OnCalendarNextYear".
void CalendarNextYear(CCaseRun& run)
{
    CCalendarUI* calendar = AddCalendar(run);
    const int year = calendar->GetCurrentYear();
    run.ActOnNotify(L"OnCalendarNextYear", calendar);
    if (run.ByMessage())
        ClickOn(run, calendar->GetNextYearButton());
    else
        calendar->GetNextYearButton()->Activate();
    run.ExpectTheEnd();
    if (run.SenderKept()) {
        EXPECT_EQ(year + 1, calendar->GetCurrentYear());
    }
}

// The calendar turns to the year before and reports
// "OnCalendarLastYear".
void CalendarLastYear(CCaseRun& run)
{
    CCalendarUI* calendar = AddCalendar(run);
    const int year = calendar->GetCurrentYear();
    run.ActOnNotify(L"OnCalendarLastYear", calendar);
    if (run.ByMessage())
        ClickOn(run, calendar->GetLastYearButton());
    else
        calendar->GetLastYearButton()->Activate();
    run.ExpectTheEnd();
    if (run.SenderKept()) {
        EXPECT_EQ(year - 1, calendar->GetCurrentYear());
    }
}

// The title shows the month panel; a month picked (clicked, or activated
// by the program) turns the calendar to it, which reports "OnSelectMonth".
void CalendarSelectMonth(CCaseRun& run)
{
    CCalendarUI* calendar = AddCalendar(run);
    run.ActOnNotify(L"OnSelectMonth", calendar);
    calendar->GetTitleButton()->Activate();
    run.Settle();
    // March: the second month of the first column.
    CContainerUI* months = static_cast<CContainerUI*>(calendar->GetMonthPanel()->GetItemAt(0));
    CControlUI* march = months->GetItemAt(1);
    if (run.ByMessage())
        ClickOn(run, march);
    else
        march->Activate();
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_NE(nullptr, wcsstr(calendar->GetTitleButton()->GetText().GetData(), L"-03")) << "not turned to March";
    }
}

// Today's button (clicked, or activated by the program) turns the
// calendar to today and queues "OnToday", heard as the queue goes out.
void CalendarToday(CCaseRun& run)
{
    CCalendarUI* calendar = AddCalendar(run);
    run.ActOnNotify(L"OnToday", calendar);
    if (run.ByMessage())
        ClickOn(run, calendar->GetTodayButton());
    else
        calendar->GetTodayButton()->Activate();
    run.ExpectTheEnd();
}

// A day picked (clicked, or activated by the program): the calendar
// queues "OnSelcetDay", whose lParam names the day's option, and the
// window's handler of it acts as the queue goes out.
void CalendarDay(CCaseRun& run)
{
    CCalendarUI* calendar = AddCalendar(run);
    // 30 January 2026, a Friday in the fifth row.
    CContainerUI* line = static_cast<CContainerUI*>(calendar->GetDayGrid()->GetItemAt(4));
    CControlUI* day = static_cast<CContainerUI*>(line->GetItemAt(5))->GetItemAt(0);
    std::wstring named;
    run.hook = [&](TNotifyMsg& msg) {
        if (msg.sType != L"OnSelcetDay") return;
        if (const CControlUI* option = reinterpret_cast<const CControlUI*>(msg.lParam))
            named = option->GetText().GetData();
        run.Act();
    };
    if (run.ByMessage())
        ClickOn(run, day);
    else
        day->Activate();
    run.ExpectTheEnd();
    EXPECT_EQ(L"30", named);
}

} // namespace

const std::vector<TCallOut>& DropDownCallOuts()
{
    static const std::vector<TCallOut> rows = {
        {"ComboActivation", ComboActivation, kNoTrait, nullptr, nullptr},
        {"ComboDropDown", ComboDropDown, kNoTrait, nullptr, nullptr},
        {"DropDownEnds", DropDownEnds, kNoTrait, nullptr, nullptr},
        {"ComboItemSelect", ComboItemSelect, kNoTrait, nullptr, nullptr},
        {"CalendarActivation", CalendarActivation, kNoTrait, nullptr, nullptr},
        {"CalendarNextYear", CalendarNextYear, kNoTrait, nullptr, nullptr},
        {"CalendarLastYear", CalendarLastYear, kNoTrait, nullptr, nullptr},
        {"CalendarSelectMonth", CalendarSelectMonth, kNoTrait, nullptr, nullptr},
        {"CalendarToday", CalendarToday, kNoTrait, nullptr, nullptr},
        {"CalendarDay", CalendarDay, kNoTrait, nullptr, nullptr},
    };
    return rows;
}

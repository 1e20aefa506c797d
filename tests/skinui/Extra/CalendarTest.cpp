// The calendar built from a skin and driven by real input, and its
// drop-down opened by a button: the month grid, year and month steps, day
// and today choices and their notifications, the colour style, the chosen
// day highlighted only in its own month. Screenshots: calendar.png,
// calendar_dropdown.png.
#include "ExtraTestSupport.h"
#include "SkinUITestSupport.h"

#include "Controls/ButtonUI.h"
#include "Controls/Calendar/CalendarDlg.h"
#include "Controls/Calendar/CalendarUI.h"
#include "Controls/OptionUI.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

struct CalendarWindow {
    CHookedWindow window;
    CCalendarUI* calendar = nullptr;
    CButtonUI* pick = nullptr;
};

bool OpenCalendar(CalendarWindow& w)
{
    const std::wstring xml =
        L"<Window><VerticalLayout bkcolor=\"#FFFFFFFF\">"
        L"<Calendar name=\"cal\" float=\"true\" pos=\"10,10,232,200\" bordersize=\"1\" bordercolor=\"#FF808080\" "
        L"bkcolor=\"#FFFFFFFF\" />"
        L"<Button name=\"pick\" float=\"true\" pos=\"250,10,380,36\" text=\"Pick\" bkcolor=\"#FFDDDDDD\" "
        L"calendarname=\"drop\" calendardestname=\"dest\" calendarstyle=\"tbkcolor='#FF204080'\" />"
        L"<Label name=\"dest\" float=\"true\" pos=\"250,50,380,76\" />"
        L"</VerticalLayout></Window>";
    if (!OpenSkin(w.window, xml)) return false;
    w.calendar = static_cast<CCalendarUI*>(w.window.pm.FindControl(L"cal"));
    w.pick = static_cast<CButtonUI*>(w.window.pm.FindControl(L"pick"));
    return w.calendar && w.pick;
}

CControlUI* Cell(CCalendarUI* calendar, int row, int column)
{
    CContainerUI* line = static_cast<CContainerUI*>(calendar->GetDayGrid()->GetItemAt(row));
    return line ? line->GetItemAt(column) : nullptr;
}

TCalendarDay* Record(CCalendarUI* calendar, int row, int column)
{
    return reinterpret_cast<TCalendarDay*>(Cell(calendar, row, column)->GetTag());
}

COptionUI* Day(CCalendarUI* calendar, int row, int column)
{
    return static_cast<COptionUI*>(static_cast<CContainerUI*>(Cell(calendar, row, column))->GetItemAt(0));
}

POINT Centre(CControlUI* c)
{
    const RECT rc = c->GetPos();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

std::wstring Today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t text[16];
    wsprintfW(text, L"%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    return text;
}

int SelectedCount(CCalendarUI* calendar)
{
    int n = 0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) n += Day(calendar, r, c)->IsSelected() ? 1 : 0;
    return n;
}

} // namespace

TEST(CalendarTest, TheGridOfAMonth)
{
    CalendarWindow w;
    ASSERT_TRUE(OpenCalendar(w));
    CCalendarUI* cal = w.calendar;
    // February 2026 begins on a Sunday: a full first row of January.
    cal->InitCalendar(2026, 2);
    struct {
        int row, column, day, asMonth;
    } cells[] = {{0, 0, 25, 1}, {0, 6, 31, 1}, {1, 0, 1, 2}, {4, 6, 28, 2}, {5, 0, 1, 3}, {5, 6, 7, 3}};
    for (const auto& c : cells) {
        EXPECT_EQ(Record(cal, c.row, c.column)->day, c.day) << c.row << "," << c.column;
        EXPECT_EQ(Record(cal, c.row, c.column)->asMonth, c.asMonth) << c.row << "," << c.column;
    }
    EXPECT_EQ(Record(cal, 0, 0)->firstWeekday, 7);
    // March 2024 (after a leap February) begins on a Friday.
    cal->InitCalendar(2024, 3);
    EXPECT_EQ(Record(cal, 0, 5)->day, 1);
    EXPECT_EQ(Record(cal, 0, 4)->day, 29);
    // Months beyond the year roll over.
    cal->InitCalendar(2025, 13);
    EXPECT_EQ(Record(cal, 0, 0)->year, 2026);
    EXPECT_EQ(Record(cal, 0, 0)->month, 1);
    EXPECT_EQ(cal->DaysInMonth(2, 1900), 28);
    EXPECT_EQ(cal->DaysInMonth(2, 2000), 29);
    EXPECT_EQ(cal->DaysInMonth(13, 2000), 0);
    w.window.Close();
}

TEST(CalendarTest, ClicksChooseDaysMonthsAndYears)
{
    CalendarWindow w;
    ASSERT_TRUE(OpenCalendar(w));
    CCalendarUI* cal = w.calendar;
    HWND hWnd = w.window.GetHWND();
    cal->InitCalendar(2026, 1);
    PumpFor(50);
    SaveScreenshot(hWnd, L"calendar.png");

    // 30 January 2026 is a Friday in the fifth row.
    ASSERT_EQ(Record(cal, 4, 5)->day, 30);
    POINT p = Centre(Day(cal, 4, 5));
    ClickAndSettle(hWnd, p.x, p.y);
    EXPECT_EQ(std::wstring(cal->GetSelectedDateText().GetData()), L"2026-01-30");
    EXPECT_EQ(std::wstring(cal->GetDateButton()->GetText().GetData()), L"2026-01-30");
    ASSERT_EQ(w.window.CountNotify(L"OnSelcetDay", L"cal"), 1);
    for (const auto& n : w.window.notes)
        if (n.type == L"OnSelcetDay") {
            EXPECT_EQ(n.lParam, reinterpret_cast<LPARAM>(Day(cal, 4, 5)));
        }
    EXPECT_TRUE(Day(cal, 4, 5)->IsSelected());
    EXPECT_EQ(SelectedCount(cal), 1);
    // The day's own "click" and "selectchanged" stay in the calendar.
    EXPECT_EQ(w.window.CountNotify(L"click"), 0);
    EXPECT_EQ(w.window.CountNotify(L"selectchanged"), 0);

    // The chosen day is highlighted only in its own month: February's grid
    // (where a 30th would fall into March) and another January show none.
    cal->InitCalendar(2026, 2);
    EXPECT_EQ(SelectedCount(cal), 0);
    cal->InitCalendar(2027, 1);
    EXPECT_EQ(SelectedCount(cal), 0);
    cal->InitCalendar(2026, 1);
    EXPECT_TRUE(Day(cal, 4, 5)->IsSelected());

    // A day of December in January's grid moves the view to December of
    // the year before, and chooses nothing.
    p = Centre(Day(cal, 0, 0));
    ASSERT_EQ(Record(cal, 0, 0)->asMonth, 0);
    ClickAndSettle(hWnd, p.x, p.y);
    EXPECT_EQ(Record(cal, 0, 0)->year, 2025);
    EXPECT_EQ(Record(cal, 0, 0)->month, 12);
    EXPECT_EQ(std::wstring(cal->GetSelectedDateText().GetData()), L"2026-01-30");
    EXPECT_EQ(SelectedCount(cal), 0);

    // The year buttons step from the current date and report it.
    const int year = cal->GetCurrentYear();
    p = Centre(cal->GetNextYearButton());
    ClickAndSettle(hWnd, p.x, p.y);
    EXPECT_EQ(cal->GetCurrentYear(), year + 1);
    ASSERT_EQ(w.window.CountNotify(L"OnCalendarNextYear", L"cal"), 1);
    p = Centre(cal->GetLastYearButton());
    ClickAndSettle(hWnd, p.x, p.y);
    ClickAndSettle(hWnd, p.x, p.y);
    EXPECT_EQ(cal->GetCurrentYear(), year - 1);
    EXPECT_EQ(w.window.CountNotify(L"OnCalendarLastYear", L"cal"), 2);
    EXPECT_EQ(Record(cal, 2, 0)->year, year - 1);

    // The title opens the month panel; a month shows that month.
    p = Centre(cal->GetTitleButton());
    ClickAndSettle(hWnd, p.x, p.y);
    ASSERT_TRUE(cal->GetMonthPanel()->IsVisible());
    EXPECT_EQ(w.window.CountNotify(L"click", L""), 1);
    CContainerUI* evenMonths = static_cast<CContainerUI*>(cal->GetMonthPanel()->GetItemAt(1));
    CControlUI* june = evenMonths->GetItemAt(2);
    ASSERT_EQ(june->GetTag(), 6u);
    PumpFor(50);
    SaveScreenshot(hWnd, L"calendar_months.png");
    p = Centre(june);
    ClickAndSettle(hWnd, p.x, p.y);
    EXPECT_FALSE(cal->GetMonthPanel()->IsVisible());
    EXPECT_EQ(Record(cal, 2, 0)->month, 6);
    EXPECT_EQ(w.window.CountNotify(L"OnSelectMonth", L"cal"), 1);

    // Today after another day: today is the chosen date.
    p = Centre(cal->GetTodayButton());
    ClickAndSettle(hWnd, p.x, p.y);
    EXPECT_EQ(std::wstring(cal->GetSelectedDateText().GetData()), Today());
    EXPECT_EQ(std::wstring(cal->GetDateButton()->GetText().GetData()), Today());
    EXPECT_EQ(w.window.CountNotify(L"OnToday", L"cal"), 1);
    EXPECT_EQ(SelectedCount(cal), 1);
    w.window.Close();
}

TEST(CalendarTest, TheStyleColoursTheParts)
{
    CalendarWindow w;
    ASSERT_TRUE(OpenCalendar(w));
    CCalendarUI* cal = w.calendar;
    CControlUI* titleBar = cal->GetTitleButton()->GetParent();
    cal->SetCalendarStyle(L"tbkcolor='#FF112233' ibkcolor='#FF445566'");
    PumpFor(50);
    EXPECT_EQ(titleBar->GetBkColor(), 0xFF112233u);
    EXPECT_TRUE(ColorNear(w.window.PixelAt(titleBar->GetPos().left + 70, titleBar->GetPos().top + 2), RGB(0x11, 0x22, 0x33)));
    EXPECT_EQ(std::wstring(cal->GetStyle().ibkcolor.GetData()), L"#FF445566");
    // A value without quotes changes nothing; what was set is applied again.
    cal->SetCalendarStyle(L"tbkcolor=#FF000000");
    EXPECT_EQ(std::wstring(cal->GetStyle().tbkcolor.GetData()), L"#FF112233");
    EXPECT_EQ(titleBar->GetBkColor(), 0xFF112233u);
    w.window.Close();
}

TEST(CalendarTest, TheDropDownWritesTheChosenDateIntoItsTarget)
{
    CalendarWindow w;
    ASSERT_TRUE(OpenCalendar(w));
    HWND hWnd = w.window.GetHWND();

    ClickAndSettle(hWnd, 300, 20);
    HWND popup = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (popup = FindWindowW(L"CCalendarDlg", nullptr)) != nullptr; }, 3000));
    // Below the button, at its left edge.
    RECT rc;
    GetWindowRect(popup, &rc);
    POINT corner = {250, 36};
    ClientToScreen(hWnd, &corner);
    EXPECT_EQ(rc.left, corner.x);
    EXPECT_EQ(rc.top, corner.y);
    CCalendarDlg* dlg = static_cast<CCalendarDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(popup, GWLP_USERDATA)));
    ASSERT_NE(dlg, nullptr);
    CCalendarUI* cal = dlg->GetCalendar();
    ASSERT_NE(cal, nullptr);
    // The button's style reached the calendar.
    EXPECT_EQ(cal->GetTitleButton()->GetParent()->GetBkColor(), 0xFF204080u);
    PumpFor(50);
    SaveScreenshot(popup, L"calendar_dropdown.png");

    // The system close command does not close it; a day does.
    SendMessageW(popup, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(popup));
    cal->InitCalendar(2026, 1);
    PumpFor(30);
    POINT p = Centre(Day(cal, 4, 5));
    ClickAndSettle(popup, p.x, p.y);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(popup); }, 4000));
    CControlUI* dest = w.window.pm.FindControl(L"dest");
    EXPECT_EQ(std::wstring(dest->GetText().GetData()), L"2026-01-30");
    EXPECT_EQ(std::wstring(w.pick->GetUserData().GetData()), L"2026-01-30");
    EXPECT_EQ(w.window.CountNotify(L"OnSelcetDay", L"pick"), 1);

    // Escape closes it without a date.
    ClickAndSettle(hWnd, 300, 20);
    ASSERT_TRUE(PumpUntil([&] { return (popup = FindWindowW(L"CCalendarDlg", nullptr)) != nullptr; }, 3000));
    KeyPress(popup, VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(popup); }, 4000));
    EXPECT_EQ(w.window.CountNotify(L"OnSelcetDay", L"pick"), 1);
    w.window.Close();
}

// CCalendarUI: the grid of one month and the date arithmetic behind it.
#include "Controls/Calendar/CalendarUI.h"

#include "Controls/ButtonUI.h"
#include "Controls/OptionUI.h"
#include "Core/HorizontalLayoutUI.h"

namespace SkinUI {

// InitCalendar finds the weekday of the 1st by counting days since 1 January of year 1, then walks
// six rows of seven cells, with one counter for the month's own days and one for the neighbours'
// days. What it works out for a cell goes into the cell's TCalendarDay record and, through
// InitDayItem, into the option. InitDayItemFromRecord repeats that last step from the record
// alone. The title button and the day panel must exist before a month is shown.
bool CCalendarUI::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Counts the leap years from 1 to year - 1. 2024 gives 505 - 20 + 5 = 490; its own 29 February is
// counted by DaysInMonth instead.
int CCalendarUI::LeapYearsBefore(int year)
{
    if (year < 2) return 0;
    const int y = year - 1;
    return y / 4 - y / 100 + y / 400;
}

// A year of -1 means the current date's year, which can differ from the year on show, so
// InitCalendar passes its own. A month outside 1 to 12 has 0 days.
int CCalendarUI::DaysInMonth(int month, int year) const
{
    if (year == -1) year = m_iYear;
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

void CCalendarUI::InitDayItem(CControlUI* option, bool weekend, int, int month, int day, int, int, int asMonth)
{
    if (!option) return;
    const bool ownMonth = asMonth == month;
    option->SetAttribute(L"bkcolor", ownMonth ? L"" : m_style.nocurmonthdaycolor.GetData());
    // Days of the neighbouring months react to the mouse only while enablemoothsel is on.
    option->SetMouseEnabled(ownMonth ? true : m_bEnabledMoothSel);
    CUIString text;
    // The colour markup relies on showhtml, which InitCalendar sets on the option beforehand.
    text.Format(weekend ? L"{c #FF0000}%d{/c}" : L"%d", day);
    option->SetText(text);
}

void CCalendarUI::InitDayItemFromRecord(CControlUI* option, bool weekend, TCalendarDay* record)
{
    if (!record) return;
    InitDayItem(option, weekend, record->year, record->month, record->day, record->firstWeekday, record->row,
                record->asMonth);
}

void CCalendarUI::InitCalendar(int year, int month)
{
    if (month > 12) {
        month = 1;
        ++year;
    } else if (month < 1) {
        month = 12;
        --year;
    }
    InitTitle(year, month);
    CUIString title;
    title.Format(L"{b}{c #FFFFFF}%04d-%02d{/c}{/b}", year, month);
    m_pTitleButton->SetText(title);

    const int prevDays = month == 1 ? 31 : DaysInMonth(month - 1, year);
    const int monthDays = DaysInMonth(month, year);
    int daysBefore = 0;
    for (int m = 1; m < month; ++m) daysBefore += DaysInMonth(m, year);
    // 1 January of year 1 was a Monday: 1 Monday to 7 Sunday.
    const long long elapsed = static_cast<long long>(year - 1) * 365 + LeapYearsBefore(year) + daysBefore;
    // For January 2024 elapsed is 738395 + 490 + 0 = 738885, a multiple of 7, so the result is 1,
    // a Monday.
    const int firstWeekday = static_cast<int>(elapsed % 7) + 1;

    int dayCount = 0;
    int otherDay = prevDays - firstWeekday;
    for (int r = 0; r < 6; ++r) {
        CContainerUI* line = static_cast<CContainerUI*>(m_pDayPanel->GetItemAt(r));
        if (!line) continue;
        for (int c = 0; c < 7; ++c) {
            CContainerUI* cell = static_cast<CContainerUI*>(line->GetItemAt(c));
            CControlUI* item = cell ? cell->GetItemAt(0) : nullptr;
            TCalendarDay* record = cell ? reinterpret_cast<TCalendarDay*>(cell->GetTag()) : nullptr;
            if (!item || !record) continue;
            item->SetAttribute(L"showhtml", L"true");
            int shown = 0;
            int asMonth = month;
            // Column 0 is Sunday, so firstWeekday is also the number of leading cells. With a 1st
            // on Sunday it is 7: the whole first row shows the previous month and day 1 opens the
            // second row.
            const bool before = r == 0 && c < firstWeekday;
            if (before) {
                shown = ++otherDay;
                asMonth = month - 1;
            } else {
                ++dayCount;
                if (dayCount <= monthDays) {
                    shown = dayCount;
                } else {
                    // The counter still holds the previous month's last day, so it restarts once
                    // for the next month.
                    if (dayCount == monthDays + 1) otherDay = 0;
                    shown = ++otherDay;
                    asMonth = month + 1;
                }
            }
            record->year = year;
            record->month = month;
            record->day = shown;
            record->asMonth = asMonth;
            record->firstWeekday = r == 0 ? firstWeekday : 0;
            record->row = r;
            const bool weekend = c == 0 || c == 6;
            InitDayItem(item, weekend, year, month, shown, record->firstWeekday, r, asMonth);
            COptionUI* option = static_cast<COptionUI*>(item->GetInterface(L"Option"));
            // The chosen day number is highlighted at its place in the
            // count of days from the month's first, in every month shown: a
            // 30th chosen in January marks the second day of March in
            // February's grid, where a 30th February would stand.
            if (option) option->Selected(!before && dayCount == m_iSelectedDay);
        }
    }
    OnCalendarChanged(year, month);
}

} // namespace SkinUI

#pragma once
// The steps that create and fill the parts of a month calendar. Every step
// has a default body that makes or does nothing; CCalendarUI implements them.
#include <windows.h>

namespace SkinUI {

class CControlUI;
class CHorizontalLayoutUI;

// One cell of the six-week grid; the cell's tag points to it.
struct TCalendarDay {
    int year;
    // The month the grid shows.
    int month;
    // The day number the cell shows.
    int day;
    // The cell's own month: month - 1 or month + 1 for the days of the
    // neighbouring months (not wrapped: 0 and 13 occur).
    int asMonth;
    // 1 Monday to 7 Sunday: the weekday of the 1st, in the first row only.
    int firstWeekday;
    int row;
};

class ICalendar {
public:
    virtual ~ICalendar() = default;

    virtual CControlUI* CreateWeekItem(CHorizontalLayoutUI*, int) { return nullptr; }
    virtual CControlUI* CreateDayItem(int, const wchar_t*) { return nullptr; }
    virtual CControlUI* CreateInfoPanel() { return nullptr; }
    virtual void InitWeekItem(CControlUI*, int) {}
    virtual void InitDayItem(CControlUI*, bool, int, int, int, int, int, int) {}
    virtual void InitDayItemFromRecord(CControlUI*, bool, TCalendarDay*) {}
    virtual void InitTitle(int, int) {}
    virtual void OnCalendarChanged(int, int) {}
    virtual void OnSelectDay(int, int, int) {}
};

} // namespace SkinUI

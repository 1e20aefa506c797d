#pragma once
// A month calendar made of ordinary controls: a title bar (previous year,
// the month shown, next year), the week-day headers, six weeks of day
// options, a floating panel of the twelve months and an information bar
// with the chosen date and a today button. Weeks start on Sunday. The
// user's choices are sent as notifications from the calendar; "OnSelcetDay"
// and "OnToday" are queued, their lParam naming the day's option (the today
// button), or 0 when that has ended by the time they go out.
//   CalendarUI.cpp         construction, the parts and the click handlers
//   CalendarUIMonth.cpp    filling the grid for a month, date arithmetic
//   CalendarUIStyle.cpp    the colour style and the skin attributes
#include "Controls/Calendar/ICalendar.h"
#include "Core/VerticalLayoutUI.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

class CButtonUI;
class CHorizontalLayoutUI;
struct TNotifyMsg;

class CCalendarUI : public CVerticalLayoutUI, public ICalendar {
public:
    CCalendarUI();
    ~CCalendarUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"CalendarUI"; }
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    // ICalendar
    CControlUI* CreateWeekItem(CHorizontalLayoutUI* header, int index) override;
    CControlUI* CreateDayItem(int column, const wchar_t* groupName) override;
    CControlUI* CreateInfoPanel() override;
    void InitWeekItem(CControlUI* item, int index) override;
    void InitDayItem(CControlUI* option, bool weekend, int year, int month, int day, int firstWeekday, int row,
                     int asMonth) override;
    void InitDayItemFromRecord(CControlUI* option, bool weekend, TCalendarDay* record) override;
    void InitTitle(int year, int month) override;
    void OnSelectDay(int year, int month, int day) override;

    // Shows a month (a month beyond 1 to 12 moves into the next or previous
    // year). The current date stays as it is.
    void InitCalendar(int year, int month);
    // name='value' pairs separated by single spaces; then ApplyStyle.
    void SetCalendarStyle(const wchar_t* style);
    void ApplyStyle();
    // "yyyy-mm-dd" of the chosen date (today's until the user picks one).
    CUIString GetSelectedDateText() const { return m_sSelectedDate; }

    int DaysInMonth(int month, int year = -1) const;
    static bool IsLeapYear(int year);
    static int LeapYearsBefore(int year);

    int GetCurrentYear() const { return m_iYear; }
    int GetCurrentMonth() const { return m_iMonth; }
    CButtonUI* GetTitleButton() const { return m_pTitleButton; }
    CButtonUI* GetLastYearButton() const { return m_pLastYearButton; }
    CButtonUI* GetNextYearButton() const { return m_pNextYearButton; }
    CButtonUI* GetDateButton() const { return m_pDateButton; }
    CButtonUI* GetTodayButton() const { return m_pTodayButton; }
    CHorizontalLayoutUI* GetMonthPanel() const { return m_pMonthPanel; }
    CVerticalLayoutUI* GetDayGrid() const { return m_pDayPanel; }

    // Click handlers, bound to the "click" of their buttons and options.
    bool OnLastYear(TNotifyMsg* msg, long param);
    bool OnNextYear(TNotifyMsg* msg, long param);
    bool OnTitleClick(TNotifyMsg* msg, long param);
    bool OnSelectMonth(TNotifyMsg* msg, long param);
    bool OnSelectDay(TNotifyMsg* msg, long param);
    bool OnToday(TNotifyMsg* msg, long param);

    struct TStyle {
        CUIString bbcolor, bkcolor, tbkcolor, sbkcolor, webkcolora, webkcolorb, dayhotcolor, daypushedcolor,
            dayselcolor, daydiscolor, nocurmonthdaycolor, weekicolora, weekicolorb, ibkcolor;
    };
    const TStyle& GetStyle() const { return m_style; }

private:
    void BuildTitleBar();
    void BuildWeekHeader();
    void BuildMonthPanel();
    void BuildDayGrid();
    void SetToday();
    void HideMonthPanel();
    CUIString* StyleField(const CUIString& name);

    CUIString m_sTargetName;
    CUIString m_sSelectedDate;
    CHorizontalLayoutUI* m_pTitleBar;
    CButtonUI* m_pLastYearButton;
    CButtonUI* m_pTitleButton;
    CButtonUI* m_pNextYearButton;
    CHorizontalLayoutUI* m_pWeekPanel;
    CButtonUI* m_pDateButton;
    CButtonUI* m_pTodayButton;
    CHorizontalLayoutUI* m_pMonthPanel;
    CVerticalLayoutUI* m_pDayPanel;
    CControlUI* m_pInfoPanel;
    // The selected day of month, highlighted at its place in whatever month
    // is shown.
    int m_iSelectedDay;
    bool m_bEnabledYearSel;
    bool m_bEnabledMoothSel;
    // The current date: the month the title and the year buttons step from.
    int m_iYear;
    int m_iMonth;
    int m_iDay;
    TStyle m_style;
    CUIString m_sWeekText[7];
    CUIString m_sTodayText;
    CUIPtrArray m_aDayRecords;
};

} // namespace SkinUI

// CCalendarUI: construction, the parts and the click handlers.
#include "Controls/Calendar/CalendarUI.h"

#include <wchar.h>

#include "Controls/ButtonUI.h"
#include "Controls/OptionUI.h"
#include "Core/Delegate.h"
#include "Core/DispatchGuard.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

typedef CDelegate<CCalendarUI, CCalendarUI, long> CalendarDelegate;

// Makes the option-group names unique per calendar.
LONG g_groupCounter = 0;

// A day of the grid. Which day is highlighted is the calendar's decision
// (a click may move the view to another month, where the clicked cell shows
// a different day), so a click only reports it.
class CCalendarDayUI : public COptionUI {
public:
    // Calling the button's version directly skips the option's own selecting. The click reaches
    // CCalendarUI::OnSelectDay, which calls Selected(true) once it has decided that the day is
    // chosen.
    bool Activate() override { return CButtonUI::Activate(); }
};

} // namespace

CCalendarUI::CCalendarUI()
    : m_pTitleBar(nullptr), m_pLastYearButton(nullptr), m_pTitleButton(nullptr), m_pNextYearButton(nullptr),
      m_pWeekPanel(nullptr), m_pDateButton(nullptr), m_pTodayButton(nullptr), m_pMonthPanel(nullptr),
      m_pDayPanel(nullptr), m_pInfoPanel(nullptr), m_iSelectedDay(0),
      m_bEnabledYearSel(true), m_bEnabledMoothSel(true), m_iYear(0), m_iMonth(0), m_iDay(0)
{
    SetToday();
    // The calendar starts with today as the chosen date: 5 March 2024 gives the text "2024-03-05".
    m_iSelectedDay = m_iDay;
    m_sSelectedDate.Format(L"%04d-%02d-%02d", m_iYear, m_iMonth, m_iDay);

    // The colours and texts must be set before the parts are built: CreateInfoPanel reads
    // dayhotcolor and the today text, and InitWeekItem reads the weekday texts.
    m_style.tbkcolor = L"#FF8de316";
    m_style.sbkcolor = L"#FFFFFFFF";
    m_style.webkcolora = L"#FFFFFFFF";
    m_style.webkcolorb = L"#FFFFFFFF";
    m_style.dayhotcolor = L"#FF3721F1";
    m_style.dayselcolor = L"#FF3721F1";
    m_style.nocurmonthdaycolor = L"#FFD0D0D0";
    m_style.weekicolora = L"#FFFFFFFF";
    m_style.weekicolorb = L"#FFFFFFFF";
    m_style.ibkcolor = L"#FFf3ed8e";
    // The week starts on Sunday, index 0; Sunday and Saturday, index 6, are red. The braces are
    // markup that shows as formatting because InitWeekItem turns on "showhtml".
    static const wchar_t* const kWeek[7] = {
        L"{c #FF0000}\u65E5{/c}", L"{c #0054E3}\u4E00{/c}", L"{c #0054E3}\u4E8C{/c}", L"{c #0054E3}\u4E09{/c}",
        L"{c #0054E3}\u56DB{/c}", L"{c #0054E3}\u4E94{/c}", L"{c #FF0000}\u516D{/c}"};
    for (int i = 0; i < 7; ++i) m_sWeekText[i] = kWeek[i];
    m_sTodayText = L"{b}\u4ECA\u5929{/b}";

    BuildTitleBar();
    BuildWeekHeader();
    BuildMonthPanel();
    BuildDayGrid();
    m_pInfoPanel = CreateInfoPanel();
    // An empty panel stands in when none was created. The date button is then null, which is why
    // it is tested before use.
    if (!m_pInfoPanel) m_pInfoPanel = new CHorizontalLayoutUI;
    m_pInfoPanel->SetFixedHeight(22);
    m_pInfoPanel->SetAttribute(L"bkcolor", m_style.ibkcolor);

    // The adding order is the order from top to bottom. The month panel floats, so its place comes
    // from OnTitleClick and not from this order.
    Add(m_pTitleBar);
    Add(m_pWeekPanel);
    Add(m_pDayPanel);
    Add(m_pMonthPanel);
    Add(m_pInfoPanel);
    ApplyStyle();
    // The first month is shown only now, when the parts exist, belong to the calendar and have
    // their style.
    InitCalendar(m_iYear, m_iMonth);
    if (m_pDateButton) {
        CUIString text;
        text.Format(L"%04d-%02d-%02d", m_iYear, m_iMonth, m_iDay);
        m_pDateButton->SetText(text);
    }
}

CCalendarUI::~CCalendarUI()
{
    // The cells still point at their records: they end first (and, ended
    // through Destroy, were deleted before the calendar).
    TeardownBeforeDelete();
    // The array owns the records; the tags of the cells are plain copies of the pointers and free
    // nothing.
    for (int i = 0; i < m_aDayRecords.GetSize(); ++i) delete static_cast<TCalendarDay*>(m_aDayRecords.GetAt(i));
    m_aDayRecords.Empty();
}

CControlUI* CCalendarUI::CreateControl() { return new CCalendarUI; }

// The result loses its type, so the pointer must be exactly of the class the caller casts back to;
// hence the explicit cast for the vertical layout.
void* CCalendarUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"Calendar") == 0) return this;
    if (name && wcscmp(name, L"VerticalLayout") == 0) return static_cast<CVerticalLayoutUI*>(this);
    return CContainerUI::GetInterface(name);
}

// Takes the local date, not UTC, and changes only the three date fields. The caller shows it with
// InitCalendar and moves m_iSelectedDay itself.
void CCalendarUI::SetToday()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    m_iYear = now.wYear;
    m_iMonth = now.wMonth;
    m_iDay = now.wDay;
}

// The three buttons have fixed widths of 60, 80 and 60. The plain controls between them have none
// and take up the remaining width, which keeps the title between the two year buttons.
void CCalendarUI::BuildTitleBar()
{
    m_pTitleBar = new CHorizontalLayoutUI;
    m_pLastYearButton = new CButtonUI;
    m_pTitleButton = new CButtonUI;
    m_pNextYearButton = new CButtonUI;
    m_pLastYearButton->SetFixedWidth(60);
    m_pTitleButton->SetFixedWidth(80);
    m_pNextYearButton->SetFixedWidth(60);
    m_pTitleBar->Add(m_pLastYearButton);
    m_pTitleBar->Add(new CControlUI);
    m_pTitleBar->Add(m_pTitleButton);
    m_pTitleBar->Add(new CControlUI);
    m_pTitleBar->Add(m_pNextYearButton);
    m_pLastYearButton->SetShowHtml(true);
    m_pTitleButton->SetShowHtml(true);
    m_pNextYearButton->SetShowHtml(true);
    m_pTitleBar->SetFixedHeight(22);
    m_pLastYearButton->OnNotify.Add(CalendarDelegate(this, &CCalendarUI::OnLastYear, L"click", 0));
    m_pTitleButton->OnNotify.Add(CalendarDelegate(this, &CCalendarUI::OnTitleClick, L"click", 0));
    m_pNextYearButton->OnNotify.Add(CalendarDelegate(this, &CCalendarUI::OnNextYear, L"click", 0));
}

void CCalendarUI::BuildWeekHeader()
{
    m_pWeekPanel = new CHorizontalLayoutUI;
    for (int i = 0; i < 7; ++i) {
        CControlUI* item = CreateWeekItem(m_pWeekPanel, i);
        if (!item) {
            item = new CButtonUI;
            item->SetMouseEnabled(false);
        }
        InitWeekItem(item, i);
        m_pWeekPanel->Add(item);
    }
}

void CCalendarUI::BuildMonthPanel()
{
    m_pMonthPanel = new CHorizontalLayoutUI;
    m_pMonthPanel->SetFloat(true);
    m_pMonthPanel->SetFixedHeight(120);
    m_pMonthPanel->SetMaxWidth(80);
    // It shows only when the title is clicked.
    m_pMonthPanel->SetVisible(false);
    CVerticalLayoutUI* columns[2] = {new CVerticalLayoutUI, new CVerticalLayoutUI};
    m_pMonthPanel->Add(columns[0]);
    m_pMonthPanel->Add(columns[1]);
    CUIString group;
    // The number keeps the options of two calendars in separate groups, so choosing a month in one
    // does not deselect it in the other. The day grid draws from the same counter: the first
    // calendar gets 1 for its months and 2 for its days.
    group.Format(L"CalendMoothGroupName_%d", static_cast<int>(InterlockedIncrement(&g_groupCounter)));
    for (int month = 1; month <= 12; ++month) {
        COptionUI* option = new COptionUI;
        option->SetGroup(group);
        CUIString text;
        text.Format(L"%d", month);
        option->SetText(text);
        // The tag carries the month number to OnSelectMonth, which reads it back from the sender.
        option->SetTag(static_cast<UINT_PTR>(month));
        option->OnNotify.Add(CalendarDelegate(this, &CCalendarUI::OnSelectMonth, L"click", 0));
        // Odd months go left and even ones right, so the rows read 1 2, 3 4 and so on to 11 12.
        columns[(month % 2 == 1) ? 0 : 1]->Add(option);
    }
}

void CCalendarUI::BuildDayGrid()
{
    m_pDayPanel = new CVerticalLayoutUI;
    CUIString group;
    group.Format(L"CalendGroupName_%d", static_cast<int>(InterlockedIncrement(&g_groupCounter)));
    // Six rows are needed: a month of 31 days that starts in the last column covers 6 + 31 = 37
    // cells, more than the 35 of five rows.
    for (int row = 0; row < 6; ++row) {
        CHorizontalLayoutUI* line = new CHorizontalLayoutUI;
        for (int column = 1; column <= 7; ++column) {
            CHorizontalLayoutUI* cell = new CHorizontalLayoutUI;
            CControlUI* item = CreateDayItem(column, group);
            // The option must be a direct child of the cell: OnSelectDay takes the option's parent
            // and reads the day record from its tag.
            if (item) cell->Add(item);
            TCalendarDay* record = new TCalendarDay();
            cell->SetTag(reinterpret_cast<UINT_PTR>(record));
            m_aDayRecords.Add(record);
            line->Add(cell);
        }
        m_pDayPanel->Add(line);
    }
}

CControlUI* CCalendarUI::CreateWeekItem(CHorizontalLayoutUI* header, int)
{
    CButtonUI* item = new CButtonUI;
    item->SetMouseEnabled(false);
    if (header) header->SetFixedHeight(22);
    return item;
}

// Makes the clickable part of one cell. The shared group lets Selected(true) on one day release
// the day selected before.
CControlUI* CCalendarUI::CreateDayItem(int, const wchar_t* groupName)
{
    COptionUI* option = new CCalendarDayUI;
    option->SetGroup(groupName);
    option->SetName(groupName);
    option->SetAttribute(L"align", L"right");
    option->OnNotify.Add(CalendarDelegate(this, &CCalendarUI::OnSelectDay, L"click", 0));
    return option;
}

// Also sets m_pDateButton and m_pTodayButton, which have no other source here. The date button
// only displays, so its mouse is off; OnToday can use the today button untested because only that
// button's click calls it.
CControlUI* CCalendarUI::CreateInfoPanel()
{
    CHorizontalLayoutUI* panel = new CHorizontalLayoutUI;
    panel->SetInset(RECT{60, 0, 0, 0});
    m_pDateButton = new CButtonUI;
    m_pDateButton->SetMouseEnabled(false);
    m_pDateButton->SetFixedWidth(100);
    m_pTodayButton = new CButtonUI;
    m_pTodayButton->SetShowHtml(true);
    m_pTodayButton->SetText(m_sTodayText);
    m_pTodayButton->SetFixedWidth(60);
    m_pTodayButton->SetAttribute(L"hotbkcolor", m_style.dayhotcolor);
    m_pTodayButton->OnNotify.Add(CalendarDelegate(this, &CCalendarUI::OnToday, L"click", 0));
    panel->Add(m_pDateButton);
    panel->Add(new CControlUI);
    panel->Add(m_pTodayButton);
    return panel;
}

void CCalendarUI::InitWeekItem(CControlUI* item, int index)
{
    if (!item || index < 0 || index > 6) return;
    item->SetText(m_sWeekText[index]);
    item->SetAttribute(L"showhtml", L"true");
}

// For 2024 and month 3 the title reads "2024-03", the left button "2023<<" and the right one
// ">>2025".
void CCalendarUI::InitTitle(int year, int month)
{
    CUIString text;
    text.Format(L"{b}{c #FFFFFF}\r\n%04d-%02d{/c}{/b}", year, month);
    m_pTitleButton->SetText(text);
    text.Format(L"{b}{c #FFFFFF}%04d<<{/c}{/b}", year - 1);
    m_pLastYearButton->SetText(text);
    text.Format(L"{b}{c #FFFFFF}>>%04d{/c}{/b}", year + 1);
    m_pNextYearButton->SetText(text);
}

// Only displays the date. The overload that handles the click stores the date text and sends the
// notification.
void CCalendarUI::OnSelectDay(int year, int month, int day)
{
    if (!m_pDateButton) return;
    CUIString text;
    text.Format(L"%04d-%02d-%02d", year, month, day);
    m_pDateButton->SetText(text);
}

void CCalendarUI::HideMonthPanel()
{
    if (m_pMonthPanel) m_pMonthPanel->SetVisible(false);
}

bool CCalendarUI::OnLastYear(TNotifyMsg*, long)
{
    m_iYear -= 1;
    if (m_bEnabledYearSel) InitCalendar(m_iYear, m_iMonth);
    // A handler may close the window that holds the calendar, and HideMonthPanel would then use a
    // destroyed object.
    CDispatchGuard guard(m_pManager, this);
    if (m_pManager) m_pManager->SendNotify(this, L"OnCalendarLastYear", m_iYear, m_iMonth);
    if (guard.AnyGone()) return true;
    HideMonthPanel();
    return true;
}

// The notification goes out even when choosing a year is switched off; it then carries the
// unchanged year.
bool CCalendarUI::OnNextYear(TNotifyMsg*, long)
{
    if (m_bEnabledYearSel) {
        m_iYear += 1;
        InitCalendar(m_iYear, m_iMonth);
    }
    CDispatchGuard guard(m_pManager, this);
    if (m_pManager) m_pManager->SendNotify(this, L"OnCalendarNextYear", m_iYear, m_iMonth);
    if (guard.AnyGone()) return true;
    HideMonthPanel();
    return true;
}

bool CCalendarUI::OnTitleClick(TNotifyMsg*, long)
{
    if (!m_bEnabledMoothSel) return false;
    const RECT title = m_pTitleButton->GetPos();
    // The panel opens directly under the title and as wide as it; 132 gives each of the six month
    // rows 22.
    const RECT rc = {title.left, title.bottom, title.right, title.bottom + 132};
    m_pMonthPanel->SetFloat(true);
    // The fixed position counts from the calendar's corner, while title and rc share the
    // coordinates of m_rcItem. With the calendar at 2,2 and the title from 70,2 to 150,24, rc
    // starts at 70,24 and the fixed position is 68,22.
    m_pMonthPanel->SetFixedXY(SIZE{rc.left - m_rcItem.left, rc.top - m_rcItem.top});
    m_pMonthPanel->SetFixedWidth(rc.right - rc.left);
    m_pMonthPanel->SetFixedHeight(rc.bottom - rc.top);
    m_pMonthPanel->SetVisible(true);
    // Places the panel at once; the fixed position and size set above keep it there at the next
    // layout.
    m_pMonthPanel->SetPos(rc);
    return false;
}

bool CCalendarUI::OnSelectMonth(TNotifyMsg* msg, long)
{
    if (!m_bEnabledMoothSel) return true;
    // Without a sender the current month is shown again. The year stays as it is in either case.
    const int month = (msg && msg->pSender) ? static_cast<int>(msg->pSender->GetTag()) : m_iMonth;
    InitCalendar(m_iYear, month);
    CDispatchGuard guard(m_pManager, this);
    if (m_pManager) m_pManager->SendNotify(this, L"OnSelectMonth", m_iYear, m_iMonth);
    if (guard.AnyGone()) return true;
    HideMonthPanel();
    return true;
}

bool CCalendarUI::OnSelectDay(TNotifyMsg* msg, long)
{
    CControlUI* option = msg ? msg->pSender : nullptr;
    CControlUI* cell = option ? option->GetParent() : nullptr;
    // The click names only the option; the date comes from the record in the tag of the cell
    // around it.
    TCalendarDay* record = cell ? reinterpret_cast<TCalendarDay*>(cell->GetTag()) : nullptr;
    if (!record) return true;
    if (m_bEnabledMoothSel && record->asMonth != record->month) {
        // A day of a neighbouring month: the view moves there.
        InitCalendar(record->year, record->asMonth);
        // Nothing is chosen or notified here, so a pop-up holding the calendar stays open and the
        // user picks the day in the new view.
        return true;
    }
    const int year = record->year;
    const int month = record->month;
    const int day = record->day;
    OnSelectDay(year, month, day);
    // Stored before the notification is queued, because the receiver reads the date from the
    // calendar and not from the message.
    m_sSelectedDate.Format(L"%04d-%02d-%02d", year, month, day);
    m_iSelectedDay = day;
    // The day's own Activate does not select it, so the highlight is set here. The cast relies on
    // the sender being an option, as CreateDayItem makes it.
    static_cast<COptionUI*>(option)->Selected(true);
    CDispatchGuard guard(m_pManager, this);
    // Queued: lParam names the day's option when it goes out, or is 0 when
    // the option has ended by then.
    if (m_pManager) m_pManager->QueueNotify(this, L"OnSelcetDay", option->GetTag(), option);
    if (guard.AnyGone()) return true;
    HideMonthPanel();
    return true;
}

bool CCalendarUI::OnToday(TNotifyMsg*, long)
{
    SetToday();
    // Today's day is highlighted in today's month; the chosen date (its
    // text and the date button) stays what the user last chose.
    m_iSelectedDay = m_iDay;
    // Shows today's month whichever month was in view, since SetToday has replaced the year and
    // month.
    InitCalendar(m_iYear, m_iMonth);
    CDispatchGuard guard(m_pManager, this);
    if (m_pManager) m_pManager->QueueNotify(this, L"OnToday", m_pTodayButton->GetTag(), m_pTodayButton);
    if (guard.AnyGone()) return false;
    HideMonthPanel();
    return false;
}

} // namespace SkinUI

// CCalendarUI: the colour style and the skin attributes.
#include "Controls/Calendar/CalendarUI.h"

#include "Utils/UINameCompare.h"

#include <stdlib.h>
#include <wchar.h>

#include "Controls/ButtonUI.h"
#include "Core/HorizontalLayoutUI.h"

namespace SkinUI {

namespace {

} // namespace

// Skin attributes arrive in SetAttribute, which handles the calendar's own names and passes the
// rest to the vertical layout. The style attribute goes on to SetCalendarStyle, which parses the
// text into m_style through StyleField, and ApplyStyle then pushes the stored colours into the
// parts. The title bar, week header, information panel, month panel and day grid are used without
// a null check, so they must be built before the attributes that reach them are set.
void CCalendarUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (Is(name, L"enableyearsel"))
        m_bEnabledYearSel = Is(value, L"true");
    else if (Is(name, L"enablemoothsel"))
        m_bEnabledMoothSel = Is(value, L"true");
    else if (Is(name, L"mtheight"))
        m_pTitleBar->SetFixedHeight(value ? _wtoi(value) : 0);
    else if (Is(name, L"stheight"))
        m_pWeekPanel->SetFixedHeight(value ? _wtoi(value) : 0);
    else if (Is(name, L"itheight"))
        m_pInfoPanel->SetFixedHeight(value ? _wtoi(value) : 0);
    else if (Is(name, L"style"))
        SetCalendarStyle(value);
    else if (Is(name, L"cbtargetname"))
        m_sTargetName = value;
    else
        CVerticalLayoutUI::SetAttribute(name, value);
}

// Maps a name in the style text to its member of m_style, so the parser needs no branch per
// colour. The pointer refers into this calendar. An unknown name gives null and its value is
// dropped. A new colour needs a TStyle member, an entry here and a place that applies it.
CUIString* CCalendarUI::StyleField(const CUIString& name)
{
    struct Entry {
        const wchar_t* name;
        CUIString TStyle::*field;
    };
    static const Entry kFields[] = {
        {L"bbcolor", &TStyle::bbcolor},
        {L"bkcolor", &TStyle::bkcolor},
        {L"tbkcolor", &TStyle::tbkcolor},
        {L"sbkcolor", &TStyle::sbkcolor},
        {L"webkcolora", &TStyle::webkcolora},
        {L"webkcolorb", &TStyle::webkcolorb},
        {L"dayhotcolor", &TStyle::dayhotcolor},
        {L"daypushedcolor", &TStyle::daypushedcolor},
        {L"dayselcolor", &TStyle::dayselcolor},
        {L"daydiscolor", &TStyle::daydiscolor},
        {L"nocurmonthdaycolor", &TStyle::nocurmonthdaycolor},
        {L"weekicolora", &TStyle::weekicolora},
        {L"weekicolorb", &TStyle::weekicolorb},
        {L"ibkcolor", &TStyle::ibkcolor},
    };
    for (const Entry& e : kFields)
        if (name == e.name) return &(m_style.*e.field);
    return nullptr;
}

// Reads pairs until the end or the first malformed one. In "bkcolor='A' tbkcolor='B" the first
// pair is stored and the second dropped for want of its closing quote. Pairs read before the stop
// stay in force, and the style is applied in either case. A null style just applies the stored
// colours again.
void CCalendarUI::SetCalendarStyle(const wchar_t* style)
{
    const wchar_t* p = style ? style : L"";
    while (*p) {
        while (*p == L' ') ++p;
        if (!*p) break;
        const wchar_t* nameStart = p;
        while (*p && *p != L'=' && *p != L' ') ++p;
        CUIString name;
        name.Assign(nameStart, static_cast<int>(p - nameStart));
        while (*p == L' ') ++p;
        if (*p != L'=') break;
        ++p;
        while (*p == L' ') ++p;
        if (*p != L'\'') break;
        const wchar_t* valueStart = ++p;
        while (*p && *p != L'\'') ++p;
        if (*p != L'\'') break;
        CUIString value;
        value.Assign(valueStart, static_cast<int>(p - valueStart));
        ++p;
        // An empty value leaves the colour as it was, so a style text can change some colours and
        // keep the others.
        if (!value.IsEmpty()) {
            if (CUIString* field = StyleField(name)) *field = value;
        }
        // A pair that follows the closing quote without a space ends the parsing.
        if (*p != L' ') break;
    }
    ApplyStyle();
}

void CCalendarUI::ApplyStyle()
{
    const TStyle& s = m_style;
    // This goes through the calendar's own SetAttribute, which does not know the name and hands it
    // to the base class.
    SetAttribute(L"bordercolor", s.bbcolor.GetData());
    CVerticalLayoutUI::SetAttribute(L"bkcolor", s.bkcolor.GetData());
    m_pTitleBar->SetAttribute(L"bkcolor", s.tbkcolor.GetData());
    m_pLastYearButton->SetAttribute(L"hotbkcolor", s.dayhotcolor.GetData());
    m_pTitleButton->SetAttribute(L"hotbkcolor", s.dayhotcolor.GetData());
    m_pNextYearButton->SetAttribute(L"hotbkcolor", s.dayhotcolor.GetData());
    m_pWeekPanel->SetAttribute(L"bkcolor", s.sbkcolor.GetData());

    m_pMonthPanel->SetAttribute(L"bkcolor", s.tbkcolor.GetData());
    for (int c = 0; c < m_pMonthPanel->GetCount(); ++c) {
        CContainerUI* column = static_cast<CContainerUI*>(m_pMonthPanel->GetItemAt(c));
        for (int i = 0; column && i < column->GetCount(); ++i) {
            column->GetItemAt(i)->SetAttribute(L"hotbkcolor", s.dayhotcolor.GetData());
            column->GetItemAt(i)->SetAttribute(L"selectedbkcolor", s.dayselcolor.GetData());
        }
    }

    // Sets the colours of rows, cells and options. The background of the neighbouring months' days
    // is not set here: InitDayItem reads nocurmonthdaycolor each time it fills a cell.
    for (int r = 0; r < m_pDayPanel->GetCount(); ++r) {
        CContainerUI* line = static_cast<CContainerUI*>(m_pDayPanel->GetItemAt(r));
        line->SetAttribute(L"bkcolor", (r % 2 == 0 ? s.weekicolora : s.weekicolorb).GetData());
        for (int c = 0; c < line->GetCount(); ++c) {
            CContainerUI* cell = static_cast<CContainerUI*>(line->GetItemAt(c));
            // Weekend columns 0 and 6 get their own shade. The pair alternates the opposite way to
            // the rows: an even row takes weekicolora but webkcolorb.
            if (c == 0 || c == 6) cell->SetAttribute(L"bkcolor", (r % 2 == 0 ? s.webkcolorb : s.webkcolora).GetData());
            CControlUI* item = cell->GetItemAt(0);
            if (item && wcscmp(item->GetClass(), L"OptionUI") == 0) {
                item->SetAttribute(L"hotbkcolor", s.dayhotcolor.GetData());
                item->SetAttribute(L"selectedbkcolor", s.dayselcolor.GetData());
            }
        }
    }
}

} // namespace SkinUI

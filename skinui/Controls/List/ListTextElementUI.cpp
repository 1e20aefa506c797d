// CListTextElementUI: column texts, selection and events.
#include "Controls/List/ListTextElementUI.h"

#include <wchar.h>

#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// What a row is taller than its font's text.
const int kTextRowMargin = 8;

} // namespace

CListTextElementUI::CListTextElementUI() : m_nLinks(0), m_rcLinks(), m_nHoverLink(-1), m_pOwnerList(nullptr) {}

CListTextElementUI::~CListTextElementUI()
{
    // The array holds plain pointers to strings allocated in SetColumnText, so the row deletes
    // them.
    for (int i = 0; i < m_aTexts.GetSize(); ++i) delete static_cast<CUIString*>(m_aTexts.GetAt(i));
}

CControlUI* CListTextElementUI::CreateControl() { return new CListTextElementUI; }

void* CListTextElementUI::GetInterface(const wchar_t* name)
{
    // Also answers to the simple row's name, so code that looks for that kind of row accepts this
    // one.
    if (name && (wcscmp(name, L"ListTextElement") == 0 || wcscmp(name, L"ListLabelElement") == 0)) return this;
    return CListElementUI::GetInterface(name);
}

UINT CListTextElementUI::GetControlFlags() const
{
    // The cursor flag depends on the number of links, so it can change while the row lives.
    if (IsEnabled() && m_nLinks >= 1) return kRowFlags | UIFLAG_SETCURSOR;
    return kRowFlags;
}

void CListTextElementUI::SetOwner(CControlUI* owner)
{
    CListElementUI::SetOwner(owner);
    // Stays null for an owner that is not a list, such as a combo box, while the base class still
    // records that owner. Code that uses m_pOwnerList therefore has to test it.
    m_pOwnerList = owner ? static_cast<IListUI*>(owner->GetInterface(L"IList")) : nullptr;
}

bool CListTextElementUI::Select(bool select)
{
    // Unlike the simple rows, this row does not ask the list: its press
    // drives the list's selection itself.
    if (!IsEnabled()) return false;
    // Already in the wanted state counts as success and causes no repaint.
    if (select == m_state.selected) return true;
    m_state.selected = select;
    InvalidateRow();
    return true;
}

const wchar_t* CListTextElementUI::GetColumnText(int column) const
{
    const CUIString* text = static_cast<const CUIString*>(m_aTexts.GetAt(column));
    return text ? text->GetData() : nullptr;
}

bool CListTextElementUI::SetColumnText(int column, const wchar_t* text)
{
    if (column < 0 || column >= kListMaxColumns) return false;
    CUIString* old = static_cast<CUIString*>(m_aTexts.GetAt(column));
    if (old) {
        *old = text;
    } else {
        CUIString* fresh = new CUIString(text);
        if (!m_aTexts.SetAtGrow(column, fresh)) {
            // The array did not take the string, so it is freed here and the column keeps having
            // no text.
            delete fresh;
            return false;
        }
    }
    Invalidate();
    return true;
}

const wchar_t* CListTextElementUI::CellText(int column)
{
    IListTextCallback* callback = m_pOwnerList ? m_pOwnerList->GetTextCallback() : nullptr;
    // A callback replaces the row's own texts completely: a null from it shows as an empty cell
    // and does not fall back to SetColumnText's value.
    const wchar_t* text = callback ? callback->GetCellText(this, m_state.index, column) : GetColumnText(column);
    return text ? text : L"";
}

RECT CListTextElementUI::GetLinkRect(int i) const
{
    if (i < 0 || i >= kMaxLinks) return RECT{0, 0, 0, 0};
    return m_rcLinks[i];
}

int CListTextElementUI::LinkAt(POINT pt) const
{
    // Only the first m_nLinks rectangles count; where two overlap, the lower index wins.
    for (int i = 0; i < m_nLinks; ++i)
        if (PtInRect(&m_rcLinks[i], pt)) return i;
    return -1;
}

SIZE CListTextElementUI::EstimateSize(SIZE)
{
    // Only the height is derived: a font 16 high with padding 2 and 2 gives 16 + 8 + 4 = 28. The
    // width stays 0 unless fixed, as the cells take theirs from the list's columns.
    SIZE sz = {m_cxFixed, m_cyFixed};
    if (sz.cy == 0 && m_pManager && m_pOwnerList) {
        const TListItemStyle& style = *m_pOwnerList->GetListInfo();
        sz.cy = m_pManager->GetFontInfo(style.fontIndex)->tm.tmHeight + kTextRowMargin + style.textPadding.top +
                style.textPadding.bottom;
    }
    return sz;
}

void CListTextElementUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    // A row selected by its skin enters its list's selection (beside the
    // rows already selected, where the list allows several).
    if (name && wcscmp(name, L"selected") == 0 && m_pOwnerList) {
        // Works through the list and the row's index, so the row must already have both. Any value
        // but "true" is dropped without reaching the base class.
        if (CListSupport::IsTrue(value)) m_pOwnerList->SelectMultiItem(m_state.index, false);
        return;
    }
    CListLabelElementUI::SetAttribute(name, value);
}

void CListTextElementUI::PressRow(TControlEvent& event)
{
    CDispatchGuard guard(m_pManager, this);
    if (IsEnabled()) {
        // Sent before the selection changes, so a handler still sees the old selection.
        if (m_pManager) m_pManager->SendNotify(this, L"itemclick");
        if (guard.AnyGone()) return;
        if (IListUI* list = m_pOwnerList) {
            const int index = m_state.index;
            if (list->GetSingleSelect()) {
                // Pressing the selected row again does not call the list, so the selection is not
                // made anew.
                if (!m_state.selected) list->SelectItem(index, false);
            } else if (GetKeyState(VK_CONTROL) < 0) {
                if (!m_state.selected)
                    list->SelectMultiItem(index, false);
                else
                    list->UnSelectItem(index);
            } else if (!(list->GetSelectItemCount() == 1 && m_state.selected)) {
                list->SelectItem(index, false);
            }
            if (guard.AnyGone()) return;
        }
        InvalidateRow();
    }
    // Outside the enabled test, so the list also receives presses on a disabled row.
    if (m_pOwnerList) m_pOwnerList->DoEvent(event);
}

void CListTextElementUI::DoEvent(TControlEvent& event)
{
    const bool mouseEvent = event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST;
    if (mouseEvent && !IsMouseEnabled()) {
        if (m_pOwnerList)
            m_pOwnerList->DoEvent(event);
        else
            CListLabelElementUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVT_SETCURSOR:
        // Returning keeps the base class from handling the event after the hand cursor is set.
        if (LinkAt(event.ptMouse) >= 0) {
            ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return;
        }
        break;
    case UIEVT_BUTTONUP:
        if (IsEnabled()) {
            const int link = LinkAt(event.ptMouse);
            if (link >= 0) {
                // The notification carries the link's index. The row is not touched afterwards,
                // since a handler may have destroyed it.
                if (m_pManager) m_pManager->SendNotify(this, L"link", link);
                return;
            }
        }
        break;
    case UIEVT_MOUSEMOVE:
        if (m_nLinks > 0) {
            const int hover = LinkAt(event.ptMouse);
            // Repaints only when the mouse passes from one link to another, or on or off a link,
            // not at every move.
            if (hover != m_nHoverLink) {
                m_nHoverLink = hover;
                InvalidateRow();
            }
        }
        break;
    case UIEVT_MOUSELEAVE:
        if (m_nLinks > 0 && m_nHoverLink != -1) {
            m_nHoverLink = -1;
            InvalidateRow();
        }
        // Must go on to the base class, which clears the hot bit on leave.
        break;
    case UIEVT_BUTTONDOWN:
    case UIEVT_RBUTTONDOWN:
        // Returns without the base class, whose own press handling would send a second "itemclick"
        // and select the row again.
        PressRow(event);
        return;
    default:
        break;
    }
    CListLabelElementUI::DoEvent(event);
}

} // namespace SkinUI

// CListHeaderItemUI: state, events (press, separator drag, cursor, hover)
// and attributes.
#include "Controls/List/ListHeaderItemUI.h"

#include "Utils/UINameCompare.h"

#include <stdlib.h>
#include <wchar.h>

#include "Controls/List/ListSupport.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// PaintText adds DT_SINGLELINE again when it draws, so a caption stays on one line whatever the
// align attribute does to the style.
const UINT kCaptionStyle = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
const int kMinColumnWidth = 16;
// How far the separator's hit area reaches into the item.
const int kSeparatorGrip = 4;
// What an item is taller than the default font's text.
const int kItemTextMargin = 14;

} // namespace

// A text colour of 0 stands for none chosen: PaintText replaces it with the manager's default font
// colour.
CListHeaderItemUI::CListHeaderItemUI()
    : m_ptLastMouse{0, 0}, m_bDragable(true), m_uButtonState(0), m_iSepWidth(4), m_dwTextColor(0), m_iFont(-1),
      m_uTextStyle(kCaptionStyle), m_bShowHtml(false), m_rcTextPadding{2, 0, 2, 0}
{
    SetMinWidth(kMinColumnWidth);
    Invalidate();
}

CListHeaderItemUI::~CListHeaderItemUI() = default;

CControlUI* CListHeaderItemUI::CreateControl() { return new CListHeaderItemUI; }

void* CListHeaderItemUI::GetInterface(const wchar_t* name)
{
    if (name && (Is(name, L"ListHeaderItem") || Is(name, L"Control"))) return this;
    return nullptr;
}

// With a separator width of 0, or while disabled, the item does not ask for cursor events.
UINT CListHeaderItemUI::GetControlFlags() const
{
    return IsEnabled() && m_iSepWidth != 0 ? UIFLAG_SETCURSOR : 0;
}

void CListHeaderItemUI::SetEnabled(bool enabled)
{
    if (m_bEnabled == enabled) return;
    CControlUI::SetEnabled(enabled);
    // Clearing every bit also ends a drag in progress. Release then finds nothing captured and
    // sends no "headerwidthchanged".
    if (!enabled) m_uButtonState = 0;
}

void CListHeaderItemUI::SetDragable(bool dragable)
{
    m_bDragable = dragable;
    if (!dragable) m_uButtonState &= ~UISTATE_CAPTURED;
}

// For an item from x = 100 to 200, a width of 4 gives the strip 196 to 200 and a width of -4 gives
// 100 to 104. Subtracting the negative width is what moves the right edge inwards.
CUIRect CListHeaderItemUI::GetThumbRect() const
{
    const CUIRect& rc = m_rcItem;
    if (m_iSepWidth < 0) return CUIRect(rc.left, rc.top, rc.left - m_iSepWidth, rc.bottom);
    return CUIRect(rc.right - m_iSepWidth, rc.top, rc.right, rc.bottom);
}

// The grip grows towards the caption only: the strip 196 to 200 is hit from 192 on, and the strip
// 100 to 104 up to 108. PtInRect leaves out the right and bottom edges.
bool CListHeaderItemUI::InSeparator(POINT pt) const
{
    CUIRect grip = GetThumbRect();
    if (m_iSepWidth < 0)
        grip.right += kSeparatorGrip;
    else
        grip.left -= kSeparatorGrip;
    return PtInRect(&grip, pt) != FALSE;
}

void CListHeaderItemUI::Press(const TControlEvent& event)
{
    if (InSeparator(event.ptMouse)) {
        // A press on the separator of an item that cannot be dragged does
        // nothing at all.
        if (m_bDragable) {
            m_uButtonState |= UISTATE_CAPTURED;
            m_ptLastMouse = event.ptMouse;
        }
        return;
    }
    m_uButtonState |= UISTATE_PUSHED;
    // The handler of "headerclick" may destroy this item, so the guard has to exist before the
    // notification is sent.
    CDispatchGuard guard(m_pManager, this);
    if (m_pManager) m_pManager->SendNotify(this, L"headerclick");
    if (!guard.AnyGone()) Invalidate();
}

// Serves both the button going up and the loss of capture. Whichever comes second finds the bit
// already cleared and does not notify again.
void CListHeaderItemUI::Release()
{
    if (m_uButtonState & UISTATE_CAPTURED) {
        CDispatchGuard guard(m_pManager, this);
        if (m_pManager) m_pManager->SendNotify(this, L"headerwidthchanged");
        if (guard.AnyGone()) return;
        // Cleared after the notification, so a handler that reads GetButtonState still sees the
        // drag. Nothing of the item may be touched before the guard has been asked.
        m_uButtonState &= ~UISTATE_CAPTURED;
        if (m_pParent) m_pParent->NeedParentUpdate();
    } else if (m_uButtonState & UISTATE_PUSHED) {
        m_uButtonState &= ~UISTATE_PUSHED;
        Invalidate();
    }
}

// Each move is applied to the current rectangle. With the separator on the right, an item from 100
// to 200 and a pointer going from 198 to 210, dx is 12 and the new width 112.
void CListHeaderItemUI::Drag(POINT pt)
{
    const int dx = pt.x - m_ptLastMouse.x;
    CUIRect rc = m_rcItem;
    if (m_iSepWidth < 0)
        rc.left += dx;
    else
        rc.right += dx;
    const int width = rc.GetWidth();
    // The width must stay above the minimum, so with 16 the narrowest column a drag can make is
    // 17. m_ptLastMouse is left alone on this path, so the column starts to grow again only once
    // the pointer is back near the separator.
    if (width <= GetMinWidth()) return;
    // The header lays the item out again; the list follows with its rows.
    m_cxFixed = width;
    m_ptLastMouse = pt;
    if (m_pParent) m_pParent->NeedParentUpdate();
}

void CListHeaderItemUI::DoEvent(TControlEvent& event)
{
    const bool mouseEvent = event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST;
    if (mouseEvent && !IsMouseEnabled()) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CControlUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVT_SETFOCUS:
    case UIEVT_KILLFOCUS: {
        CDispatchGuard guard(m_pManager, this);
        Invalidate();
        if (!guard.AnyGone()) CControlUI::DoEvent(event);
        return;
    }
    case UIEVT_BUTTONDOWN:
    // The second press of a quick pair arrives as a double click. Treating it as a press lets it
    // start a drag or send "headerclick" too.
    case UIEVT_DBLCLICK:
        if (IsEnabled()) Press(event);
        return;
    case UIEVT_BUTTONUP:
    case UIEVT_CAPTURELOST:
        Release();
        return;
    case UIEVT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED) Drag(event.ptMouse);
        return;
    case UIEVT_SETCURSOR:
        // Away from the separator, or when the item cannot be dragged, the base class chooses the
        // cursor.
        if (IsEnabled() && m_bDragable && InSeparator(event.ptMouse)) {
            ::SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
            return;
        }
        break;
    case UIEVT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
        }
        return;
    case UIEVT_MOUSELEAVE:
        // A disabled item has no hover bit left to clear, since SetEnabled has already reset the
        // whole state.
        if (IsEnabled()) {
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
        }
        return;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

SIZE CListHeaderItemUI::EstimateSize(SIZE)
{
    // The width is the fixed one that Drag writes. The header adds these up, and the list body
    // takes the sum as the width its rows need.
    SIZE sz = {m_cxFixed, m_cyFixed};
    // Without a fixed height, a default font 16 high gives 30. With no manager yet, the height
    // stays 0.
    if (sz.cy == 0 && m_pManager) sz.cy = m_pManager->GetDefaultFontInfo()->tm.tmHeight + kItemTextMargin;
    return sz;
}

void CListHeaderItemUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    // A missing value is read as empty text, so numbers become 0 and image names are cleared. The
    // base class still gets the value as it was passed in.
    const wchar_t* v = value ? value : L"";
    if (Is(name, L"dragable")) {
        SetDragable(CListSupport::IsTrue(v));
    } else if (Is(name, L"sepwidth")) {
        m_iSepWidth = _wtoi(v);
    } else if (Is(name, L"align")) {
        CListSupport::ApplyAlign(m_uTextStyle, v);
    } else if (Is(name, L"endellipsis")) {
        if (CListSupport::IsTrue(v))
            m_uTextStyle |= DT_END_ELLIPSIS;
        else
            m_uTextStyle &= ~static_cast<UINT>(DT_END_ELLIPSIS);
    } else if (Is(name, L"font")) {
        m_iFont = _wtoi(v);
    } else if (Is(name, L"textcolor")) {
        m_dwTextColor = CListSupport::ParseColor(v);
    } else if (Is(name, L"textpadding")) {
        m_rcTextPadding = CListSupport::ParseRect(v);
        Invalidate();
    } else if (Is(name, L"showhtml")) {
        SetAndInvalidate(m_bShowHtml, CListSupport::IsTrue(v));
    } else if (Is(name, L"normalimage")) {
        // Painting empties the name of an image that could not be drawn, so setting the attribute
        // again is what makes the item try it once more.
        m_sNormalImage = v;
        Invalidate();
    } else if (Is(name, L"hotimage")) {
        m_sHotImage = v;
        Invalidate();
    } else if (Is(name, L"pushedimage")) {
        m_sPushedImage = v;
        Invalidate();
    } else if (Is(name, L"focusedimage")) {
        m_sFocusedImage = v;
        Invalidate();
    } else if (Is(name, L"sepimage")) {
        m_sSepImage = v;
        Invalidate();
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

} // namespace SkinUI

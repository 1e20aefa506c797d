/*
 * Turns mouse and keyboard events into the state bits of m_uButtonState, and a completed press
 * into the click. DoEvent keeps the pushed, captured and hot bits and asks for a repaint when they
 * change; a release inside the rectangle, Space or Return ends in Activate. Activate sends
 * "click", runs the effect, opens the calendar pop-up and selects the bound tab page, in that
 * order. Handlers may destroy the button during a notification, so code that still needs the
 * button afterwards asks a CDispatchGuard first. The attribute functions connect skin names to the
 * setters and the stored images.
 */
#include "Controls/ButtonUI.h"

#include "Controls/Calendar/CalendarDlg.h"
#include "Controls/ControlAttributeReaders.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"
#include "Core/TabLayoutUI.h"

namespace SkinUI {

namespace {

// A null text empties the string.
void Store(CUIString& field, const wchar_t* text)
{
    if (text) field = text;
    else field.Empty();
}

} // namespace

// A colour of 0 means "not set": StateTextColor passes over it and PaintStatusImage does not fill
// with it. The index -1 keeps BindTriggerTabSel idle until a page is bound.
CButtonUI::CButtonUI()
    : m_uButtonState(0), m_dwHotBkColor(0), m_dwHotTextColor(0), m_dwPushedTextColor(0), m_dwFocusedTextColor(0),
      m_iBindTabIndex(-1)
{
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

CButtonUI::~CButtonUI() {}

CControlUI* CButtonUI::CreateControl() { return new CButtonUI; }

void* CButtonUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"Button") == 0) return this;
    return CLabelUI::GetInterface(name);
}

UINT CButtonUI::GetControlFlags() const
{
    // The hand cursor goes with the enabled state, the tab stop with the keyboard flag alone.
    return (IsEnabled() ? UIFLAG_SETCURSOR : 0) | (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0);
}

// True means that the click was accepted, not that the button still exists: it is also returned
// after a handler destroyed the button. A caller that touches the button afterwards needs its own
// guard, as the button-up case in DoEvent has.
bool CButtonUI::Activate()
{
    if (!CControlUI::Activate()) return false;
    if (!m_pManager) return true;
    // The handler may destroy this button, or its window.
    CDispatchGuard guard(m_pManager, this);
    // The calendar name and the tab binding are read after this call, so a handler that changes
    // them already affects this same click.
    m_pManager->SendNotify(this, L"click");
    if (guard.AnyGone()) return true;
    TriggerEffects(&m_tMouseClickEffects);
    // The drop-down owns itself from here on.
    if (!m_sCalendarName.IsEmpty()) {
        new CCalendarDlg(this);
        // Its activation runs other windows' handlers.
        if (guard.AnyGone()) return true;
    }
    BindTriggerTabSel();
    return true;
}

void CButtonUI::SetEnabled(bool enabled)
{
    CControlUI::SetEnabled(enabled);
    // Clearing every bit also ends a press in progress: the later button-up finds no captured bit
    // and does not click. After enabling, the hot bit comes back only with the next mouse enter.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TControlEvent& event)
{
    // With the mouse switched off the event goes to the parent, as if the button were not there; a
    // button without a parent leaves it to the label.
    if (!IsMouseEnabled() && event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST) {
        if (m_pParent) m_pParent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }

    switch (event.Type) {
    case UIEVT_SETFOCUS:
    case UIEVT_KILLFOCUS:
        // Only a repaint is needed, because UpdateFocusAndDisabledState sets the focused bit while
        // painting.
        Invalidate();
        break;
    case UIEVT_KEYDOWN:
        if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
            // Nothing may touch the button after this call, since the click may have destroyed it;
            // hence the return instead of going on to the label.
            Activate();
            return;
        }
        break;
    case UIEVT_BUTTONDOWN:
    case UIEVT_DBLCLICK:
        // A double click counts as another press, so two quick clicks give two "click"
        // notifications.
        if (PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVT_MOUSEMOVE:
        // Captured lasts for the whole press while pushed follows the pointer. Press inside and
        // drag out: pushed is cleared and captured stays. Drag back in and pushed returns; release
        // outside and both are cleared without a click.
        if (m_uButtonState & UISTATE_CAPTURED) {
            if (PtInRect(&m_rcItem, event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
            else m_uButtonState &= ~UISTATE_PUSHED;
            Invalidate();
        }
        return;
    case UIEVT_CAPTURELOST:
        // The press ends without a click.
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
        }
        return;
    case UIEVT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            if (PtInRect(&m_rcItem, event.ptMouse)) {
                // The state bits are written after Activate, so this guard must be taken before
                // it. During the handlers the captured bit is still set.
                CDispatchGuard guard(m_pManager, this);
                Activate();
                if (guard.AnyGone()) return;
            }
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
        }
        return;
    case UIEVT_CONTEXTMENU:
        if (IsContextMenuUsed()) {
            if (m_pManager) m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
            return;
        }
        break;
    case UIEVT_MOUSEENTER:
    case UIEVT_MOUSELEAVE:
        if (IsEnabled()) {
            if (event.Type == UIEVT_MOUSEENTER) m_uButtonState |= UISTATE_HOT;
            else m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
            if (m_pManager) {
                // The event still goes on to the label below the switch, which must not happen on
                // a destroyed button.
                CDispatchGuard guard(m_pManager, this);
                m_pManager->SendNotify(this, event.Type == UIEVT_MOUSEENTER ? L"mouseenter" : L"mouseleave");
                if (guard.AnyGone()) return;
            }
        }
        break;
    case UIEVT_SETCURSOR:
        ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

SIZE CButtonUI::EstimateSize(SIZE)
{
    // A fixed height is taken as it is. Otherwise the height is that of the font plus 8: a font 16
    // high gives 24, and without a manager 8 remains.
    if (m_cyFixed != 0) return SIZE{m_cxFixed, m_cyFixed};
    const int fontHeight = m_pManager ? m_pManager->GetFontInfo(m_iFont)->tm.tmHeight : 0;
    return SIZE{m_cxFixed, fontHeight + 8};
}

// Setting a description again also revives an image that DrawStateImage emptied after a failed
// draw. The same holds for the other image setters.
void CButtonUI::SetNormalImage(const wchar_t* image)
{
    Store(m_sNormalImage, image);
    Invalidate();
}

void CButtonUI::SetHotImage(const wchar_t* image)
{
    Store(m_sHotImage, image);
    Invalidate();
}

void CButtonUI::SetPushedImage(const wchar_t* image)
{
    Store(m_sPushedImage, image);
    Invalidate();
}

void CButtonUI::SetFocusedImage(const wchar_t* image)
{
    Store(m_sFocusedImage, image);
    Invalidate();
}

void CButtonUI::SetDisabledImage(const wchar_t* image)
{
    Store(m_sDisabledImage, image);
    Invalidate();
}

void CButtonUI::SetForeImage(const wchar_t* image)
{
    Store(m_sForeImage, image);
    Invalidate();
}

void CButtonUI::SetHotForeImage(const wchar_t* image)
{
    Store(m_sHotForeImage, image);
    Invalidate();
}

void CButtonUI::SetCalendarName(const wchar_t* name) { Store(m_sCalendarName, name); }

// The pop-up reads this name when a day is chosen, but the style and the profile while it is being
// created. A new destination therefore counts even for a pop-up that is already open.
void CButtonUI::SetCalendarDestName(const wchar_t* name) { Store(m_sCalendarDestName, name); }

void CButtonUI::SetCalendarStyle(const wchar_t* style) { Store(m_sCalendarStyle, style); }

void CButtonUI::SetCalendarProfile(const wchar_t* profile) { Store(m_sCalendarProfile, profile); }

void CButtonUI::BindTabIndex(int index)
{
    // An ignored index leaves the earlier one in force: 2 followed by -1 stays 2. An empty layout
    // name is what ends a binding.
    if (index >= 0) m_iBindTabIndex = index;
}

void CButtonUI::BindTabLayoutName(const wchar_t* name)
{
    if (name) m_sBindTabLayoutName = name;
}

void CButtonUI::BindTriggerTabSel()
{
    if (!m_pManager || m_sBindTabLayoutName.IsEmpty() || m_iBindTabIndex < 0) return;
    // The layout is looked up by name at each click, so it may be created or replaced after the
    // button was bound.
    CControlUI* control = m_pManager->FindControl(m_sBindTabLayoutName);
    // A name that belongs to anything but a tab layout selects nothing.
    CTabLayoutUI* tabs = control ? static_cast<CTabLayoutUI*>(control->GetInterface(L"TabLayout")) : nullptr;
    if (tabs) tabs->SelectItem(m_iBindTabIndex);
}

void CButtonUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    if (!value) value = L"";
    using namespace Attr;

    if (Is(name, L"normalimage")) SetNormalImage(value);
    else if (Is(name, L"hotimage")) SetHotImage(value);
    else if (Is(name, L"pushedimage")) SetPushedImage(value);
    else if (Is(name, L"focusedimage")) SetFocusedImage(value);
    else if (Is(name, L"disabledimage")) SetDisabledImage(value);
    else if (Is(name, L"foreimage")) SetForeImage(value);
    else if (Is(name, L"hotforeimage")) SetHotForeImage(value);
    else if (Is(name, L"calendardestname")) SetCalendarDestName(value);
    else if (Is(name, L"calendarname")) SetCalendarName(value);
    else if (Is(name, L"calendarstyle")) SetCalendarStyle(value);
    else if (Is(name, L"calendarprofile")) SetCalendarProfile(value);
    else if (Is(name, L"bindtabindex")) BindTabIndex(Int(value));
    else if (Is(name, L"bindtablayoutname")) BindTabLayoutName(value);
    else if (Is(name, L"hotbkcolor")) SetHotBkColor(Color(value));
    else if (Is(name, L"hottextcolor")) SetHotTextColor(Color(value));
    else if (Is(name, L"pushedtextcolor")) SetPushedTextColor(Color(value));
    else if (Is(name, L"focusedtextcolor")) SetFocusedTextColor(Color(value));
    else CLabelUI::SetAttribute(name, value);
}

TUIAttrValue CButtonUI::GetAttribute(const wchar_t* name) const
{
    TUIAttrValue v;
    if (!name) return v;
    using namespace Attr;
    // Only the five state images are answered here; other names, the fore images and colours among
    // them, go to CControlUI.
    if (Is(name, L"normalimage")) v.text = m_sNormalImage.GetData();
    else if (Is(name, L"hotimage")) v.text = m_sHotImage.GetData();
    else if (Is(name, L"pushedimage")) v.text = m_sPushedImage.GetData();
    else if (Is(name, L"focusedimage")) v.text = m_sFocusedImage.GetData();
    else if (Is(name, L"disabledimage")) v.text = m_sDisabledImage.GetData();
    else return CControlUI::GetAttribute(name);
    return v;
}

} // namespace SkinUI

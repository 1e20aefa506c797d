/*
 * Turns presses, drags, releases and wheel steps into a value and paints a thumb at the matching
 * place. GetThumbRect maps the value to pixels and ValueAt maps pixels back, so the two must use
 * the same track length and direction. A drag writes m_nValue straight away, while releases, lost
 * capture and wheel steps go through ChangeValue, which does the reporting. m_uButtonState carries
 * the captured and hot flags from DoEvent to painting. After ChangeValue returns false the slider
 * may be gone, so callers return without touching a member.
 */
#include "Controls/SliderUI.h"

#include "Controls/ControlAttributeReaders.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

void Store(CUIString& field, const wchar_t* text)
{
    if (text) field = text;
    else field.Empty();
}

} // namespace

CSliderUI::CSliderUI() : m_cxThumb(10), m_cyThumb(10), m_uButtonState(0), m_nStep(1), m_nPressValue(0)
{
    m_uTextStyle = DT_SINGLELINE | DT_CENTER;
}

CSliderUI::~CSliderUI() {}

CControlUI* CSliderUI::CreateControl() { return new CSliderUI; }

void* CSliderUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"Slider") == 0) return this;
    return CProgressUI::GetInterface(name);
}

UINT CSliderUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

void CSliderUI::SetEnabled(bool enabled)
{
    CControlUI::SetEnabled(enabled);
    // Dropping the captured flag also ends a drag: later moves are ignored and the release reports
    // nothing, while m_nValue stays where the drag left it.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CSliderUI::SetThumbImage(const wchar_t* image)
{
    Store(m_sThumbImage, image);
    Invalidate();
}

void CSliderUI::SetThumbHotImage(const wchar_t* image)
{
    Store(m_sThumbHotImage, image);
    Invalidate();
}

void CSliderUI::SetThumbPushedImage(const wchar_t* image)
{
    Store(m_sThumbPushedImage, image);
    Invalidate();
}

void CSliderUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (Attr::Is(name, L"thumbimage")) {
        SetThumbImage(value);
    } else if (Attr::Is(name, L"thumbhotimage")) {
        SetThumbHotImage(value);
    } else if (Attr::Is(name, L"thumbpushedimage")) {
        SetThumbPushedImage(value);
    } else if (Attr::Is(name, L"thumbsize")) {
        long size[2];
        ReadNumberList(value, -1, size, 2);
        m_cxThumb = static_cast<int>(size[0]);
        m_cyThumb = static_cast<int>(size[1]);
    } else if (Attr::Is(name, L"step")) {
        SetChangeStep(Attr::Int(value));
    } else {
        CProgressUI::SetAttribute(name, value);
    }
}

RECT CSliderUI::GetThumbRect() const
{
    // 64-bit products; without a range the thumb stays at the minimum end.
    const long long range = Range();
    const long long done = range > 0 ? static_cast<long long>(ClampedValue(m_nValue)) - m_nMin : 0;
    // The divisor of 1 avoids a division by zero; done is 0 in that case, so the product is 0 as
    // well.
    const long long divisor = range > 0 ? range : 1;
    RECT rc;
    if (m_bHorizontal) {
        const long long track = static_cast<long long>(m_rcItem.right) - m_rcItem.left - m_cxThumb;
        // The track is the width less one thumb. With a bar from 0 to 210, a thumb of 10 and a
        // range of 0 to 100, value 25 gives 200 * 25 / 100, so left is 50.
        rc.left = static_cast<LONG>(m_rcItem.left + track * done / divisor);
        rc.top = (m_rcItem.top + m_rcItem.bottom - m_cyThumb) / 2;
    } else {
        const long long track = static_cast<long long>(m_rcItem.bottom) - m_rcItem.top - m_cyThumb;
        rc.left = (m_rcItem.left + m_rcItem.right - m_cxThumb) / 2;
        // Vertical sliders grow upwards, so the offset is taken from the bottom. With a height of
        // 110, a thumb of 10 and a range of 0 to 100, value 25 gives 110 - 25 - 10, a top of 75.
        rc.top = static_cast<LONG>(m_rcItem.bottom - track * done / divisor - m_cyThumb);
    }
    rc.right = rc.left + m_cxThumb;
    rc.bottom = rc.top + m_cyThumb;
    return rc;
}

int CSliderUI::ValueAt(POINT pt) const
{
    const long long range = Range();
    const int maximum = ClampedValue(static_cast<long long>(m_nMin) + range);
    if (m_bHorizontal) {
        const int half = m_cxThumb / 2;
        const long long track = static_cast<long long>(m_rcItem.right) - m_rcItem.left - m_cxThumb;
        // The pointer stands for the middle of the thumb, so half a thumb at either end already
        // means the end value. With a bar from 0 to 210, a thumb of 10 and a range of 0 to 100, x
        // = 105 gives 100 * 100 / 200 = 50, x = 5 the minimum and x = 205 the maximum.
        if (pt.x >= m_rcItem.right - half) return maximum;
        if (pt.x > m_rcItem.left + half && track > 0)
            return ClampedValue(m_nMin + range * (pt.x - m_rcItem.left - half) / track);
        return m_nMin;
    }
    const int half = m_cyThumb / 2;
    const long long track = static_cast<long long>(m_rcItem.bottom) - m_rcItem.top - m_cyThumb;
    // The same mapping counted from the bottom. With a height of 110 and a thumb of 10, y = 80
    // gives 110 - 5 - 80 = 25, and GetThumbRect puts the middle of the thumb for 25 back at 80.
    if (pt.y >= m_rcItem.bottom - half) return m_nMin;
    if (pt.y > m_rcItem.top + half && track > 0)
        return ClampedValue(m_nMin + range * (m_rcItem.bottom - half - pt.y) / track);
    return maximum;
}

bool CSliderUI::ChangeValue(int value, int before)
{
    // Stored before the comparison, because a drag that came back to its start must still leave
    // the final value in place although nothing is reported.
    m_nValue = value;
    if (value == before) return true;
    Invalidate();
    if (!m_pManager) return true;
    // The guard has to exist before the notification so that it can tell afterwards whether the
    // handler destroyed anything.
    CDispatchGuard guard(m_pManager, this);
    m_pManager->SendNotify(this, L"valuechanged");
    return !guard.AnyGone();
}

void CSliderUI::DoEvent(TControlEvent& event)
{
    if (!IsMouseEnabled() && event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST) {
        if (m_pParent) m_pParent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }

    switch (event.Type) {
    case UIEVT_BUTTONDOWN:
    case UIEVT_DBLCLICK:
        if (IsEnabled()) {
            const RECT thumb = GetThumbRect();
            // Only a press on the thumb starts a drag. A press beside it leaves the value alone
            // until the button is released.
            if (PtInRect(&thumb, event.ptMouse)) {
                m_uButtonState |= UISTATE_CAPTURED;
                m_nPressValue = m_nValue;
            }
        }
        return;
    case UIEVT_BUTTONUP: {
        // The release sets the value wherever the press started; a disabled
        // slider keeps its value. After a drag the value is compared with
        // the one before it.
        const int before = (m_uButtonState & UISTATE_CAPTURED) ? m_nPressValue : m_nValue;
        // Cleared before ChangeValue, since the slider may not exist afterwards and a handler
        // reading GetButtonState should find the drag finished. A drag from 20 to 60 has already
        // stored 60, so only the comparison with 20 makes the release report it.
        m_uButtonState &= ~UISTATE_CAPTURED;
        if (IsEnabled() && !ChangeValue(ValueAt(event.ptMouse), before)) return;
        Invalidate();
        return;
    }
    case UIEVT_CAPTURELOST: {
        // A drag ends where it got to; a press on the track moves nothing.
        if (!(m_uButtonState & UISTATE_CAPTURED)) return;
        m_uButtonState &= ~UISTATE_CAPTURED;
        if (IsEnabled() && !ChangeValue(m_nValue, m_nPressValue)) return;
        Invalidate();
        return;
    }
    case UIEVT_CONTEXTMENU:
        return;
    case UIEVT_SCROLLWHEEL:
        if (event.wParam == 0 || event.wParam == 1) {
            if (IsEnabled()) {
                // Widened before the negation and the sum, so that extreme steps cannot overflow
                // an int. At 98 with step 5 and maximum 100, the sum 103 is clamped to 100; a
                // further step finds 100 again and reports nothing.
                const long long step = event.wParam == 0 ? m_nStep : -static_cast<long long>(m_nStep);
                if (!ChangeValue(ClampedValue(m_nValue + step), m_nValue)) return;
            }
            return;
        }
        break;
    case UIEVT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED) {
            // Bypasses ChangeValue on purpose of silence: the report waits until the drag ends and
            // is measured against m_nPressValue.
            m_nValue = ValueAt(event.ptMouse);
            Invalidate();
        }
        return;
    case UIEVT_SETCURSOR: {
        const RECT thumb = GetThumbRect();
        if (IsEnabled() && PtInRect(&thumb, event.ptMouse)) {
            ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return;
        }
        break;
    }
    case UIEVT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
            return;
        }
        break;
    case UIEVT_MOUSELEAVE:
        if (IsEnabled()) {
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
            return;
        }
        break;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

bool CSliderUI::DrawThumb(HDC hDC, CUIString& image)
{
    if (image.IsEmpty()) return false;
    if (DrawImage(hDC, image, m_sThumbModify)) return true;
    // Emptying the member itself, passed by reference, keeps later paints from trying the image
    // again until a setter stores a new one.
    image.Empty();
    return false;
}

void CSliderUI::PaintStatusImage(HDC hDC)
{
    CProgressUI::PaintStatusImage(hDC);

    const RECT thumb = GetThumbRect();
    // The dest rectangle is relative to the control's corner, and DrawThumb reads this string, so
    // it must be rebuilt before any thumb image is drawn.
    m_sThumbModify.Format(L"dest='%d,%d,%d,%d'", thumb.left - m_rcItem.left, thumb.top - m_rcItem.top,
                          thumb.right - m_rcItem.left, thumb.bottom - m_rcItem.top);
    // A drag outranks hovering. If the image of the state is empty or fails, control falls through
    // to the normal image.
    if (m_uButtonState & UISTATE_CAPTURED) {
        if (DrawThumb(hDC, m_sThumbPushedImage)) return;
    } else if (m_uButtonState & UISTATE_HOT) {
        if (DrawThumb(hDC, m_sThumbHotImage)) return;
    }
    DrawThumb(hDC, m_sThumbImage);
}

} // namespace SkinUI

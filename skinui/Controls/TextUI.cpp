/*
 * Shows plain or tagged text and turns clicks on its links into notifications. PaintText is the
 * source of all link data: it fills the rectangles, texts and count that LinkAt, DoEvent and
 * GetControlFlags read, so no link reacts before the first paint. EstimateSize runs the same
 * drawing calls only to measure and leaves that link data alone.
 */
#include "Controls/TextUI.h"

#include "Controls/ControlAttributeReaders.h"
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

namespace SkinUI {

CTextUI::CTextUI() : m_nLinks(0), m_rcLinks(), m_nHoverLink(-1)
{
    // DT_WORDBREAK stays set throughout, so the "multiline" attribute only has to remove
    // DT_SINGLELINE to let the text wrap.
    m_uTextStyle |= DT_WORDBREAK | DT_SINGLELINE;
    m_rcTextPadding.left = 2;
    m_rcTextPadding.right = 2;
}

CTextUI::~CTextUI() {}

CControlUI* CTextUI::CreateControl() { return new CTextUI; }

void* CTextUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"Text") == 0) return this;
    return CLabelUI::GetInterface(name);
}

UINT CTextUI::GetControlFlags() const { return IsEnabled() && m_nLinks > 0 ? UIFLAG_SETCURSOR : 0; }

int CTextUI::LinkAt(POINT pt) const
{
    // The second bound keeps the index inside the arrays whatever the count says. Where rectangles
    // overlap, the lowest index wins.
    for (int i = 0; i < m_nLinks && i < kMaxLinks; ++i)
        if (PtInRect(&m_rcLinks[i], pt)) return i;
    return -1;
}

void CTextUI::DoEvent(TControlEvent& event)
{
    if (!IsMouseEnabled() && event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST) {
        if (m_pParent) m_pParent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }
    const bool links = m_nLinks > 0;
    switch (event.Type) {
    case UIEVT_SETCURSOR:
        if (links && LinkAt(event.ptMouse) >= 0) {
            ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return;
        }
        break;
    case UIEVT_BUTTONDOWN:
    case UIEVT_DBLCLICK:
        // A press on a link is consumed here and only repaints; the report comes with the release.
        // Presses elsewhere go on to the base class.
        if (IsEnabled() && links && LinkAt(event.ptMouse) >= 0) {
            Invalidate();
            return;
        }
        break;
    case UIEVT_BUTTONUP:
        if (IsEnabled() && links) {
            // The release position alone picks the link, as no press position is kept. The index
            // is a local, so the test after the notification reads no member of a control that may
            // be gone.
            const int link = LinkAt(event.ptMouse);
            // The handler may destroy this control: nothing follows.
            if (link >= 0 && m_pManager) m_pManager->SendNotify(this, L"link", static_cast<WPARAM>(link));
            if (link >= 0) return;
        }
        break;
    case UIEVT_CONTEXTMENU:
        return;
    case UIEVT_MOUSEMOVE:
        if (IsEnabled() && links) {
            const int hover = LinkAt(event.ptMouse);
            // Repaints only when the pointer changes links, not on each move within one.
            if (hover != m_nHoverLink) {
                m_nHoverLink = hover;
                Invalidate();
            }
            return;
        }
        break;
    case UIEVT_MOUSELEAVE:
        if (IsEnabled() && links && m_nHoverLink >= 0) {
            m_nHoverLink = -1;
            Invalidate();
            return;
        }
        break;
    case UIEVT_SETFOCUS:
        m_bFocused = true;
        return;
    case UIEVT_KILLFOCUS:
        m_bFocused = false;
        return;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

void CTextUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    if (!value) value = L"";
    if (Attr::Is(name, L"multiline")) {
        if (Attr::Bool(value)) m_uTextStyle &= ~DT_SINGLELINE;
        return;
    }
    CLabelUI::SetAttribute(name, value);
}

SIZE CTextUI::EstimateSize(SIZE available)
{
    // Without a manager there is no paint DC to measure with, so the fixed size is the answer.
    if (!m_pManager) return SIZE{m_cxFixed, m_cyFixed};
    const int width = m_cxFixed > available.cx ? m_cxFixed : available.cx;
    // The text gets the larger of fixed and available width, less the padding, and ample height.
    // With no fixed width, 200 available and padding 2 on both sides, rc runs from 2 to 198; the
    // measured extent is then read back from rc and the padding added again.
    RECT rc = {m_rcTextPadding.left, 0, width - m_rcTextPadding.right, 9999};
    const CUIString text = GetText();
    const UINT style = m_uTextStyle | DT_CALCRECT;
    if (m_bShowHtml) {
        // Null arrays and a count of 0 keep measuring from overwriting the links of the last
        // paint, which are still on screen.
        int noLinks = 0;
        CGdiPainter::DrawMarkupText(m_pManager->GetPaintDC(), m_pManager, rc, text, m_dwTextColor, nullptr, nullptr,
                                    noLinks, style);
    } else {
        CGdiPainter::DrawPlainText(m_pManager->GetPaintDC(), m_pManager, rc, text, m_dwTextColor, m_iFont, style);
    }
    SIZE sz = {rc.right - rc.left + m_rcTextPadding.left + m_rcTextPadding.right,
               rc.bottom - rc.top + m_rcTextPadding.top + m_rcTextPadding.bottom};
    // A fixed height replaces the measured one, whereas the width stays as measured.
    if (m_cyFixed != 0) sz.cy = m_cyFixed;
    return sz;
}

void CTextUI::PaintText(HDC hDC)
{
    const CUIString text = GetText();
    if (text.IsEmpty()) {
        m_nLinks = 0;
        return;
    }
    ResolveTextColors();
    RECT rc = TextRect();
    const DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    if (m_bShowHtml) {
        // The renderer writes at most as many links as the arrays hold and
        // gives back how many it wrote.
        m_nLinks = kMaxLinks;
        CGdiPainter::DrawMarkupText(hDC, m_pManager, rc, text, color, m_rcLinks, m_sLinks, m_nLinks, m_uTextStyle);
    } else {
        // Plain text has no links: nothing of an earlier tagged text stays
        // clickable.
        m_nLinks = 0;
        CGdiPainter::DrawPlainText(hDC, m_pManager, rc, text, color, m_iFont, m_uTextStyle);
    }
    // The new text may have fewer links than the old one: a hover index of 3 with only 2 links
    // left must not survive.
    if (m_nHoverLink >= m_nLinks) m_nHoverLink = -1;
}

} // namespace SkinUI

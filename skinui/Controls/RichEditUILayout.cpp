// CRichEditUI: creating the host on the first layout, layout, painting and
// scrolling.
#include "Controls/RichEditUI.h"

#include "Controls/ScrollBarUI.h"
#include "Core/ChildWalk.h"
#include "Controls/TxtWinHost.h"
#include "Core/ClipRegion.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

namespace SkinUI {

namespace {

bool Meets(const RECT& a, const RECT& b)
{
    RECT tmp;
    return IntersectRect(&tmp, &a, &b) != FALSE;
}

} // namespace

void CRichEditUI::DoInit()
{
    if (m_bInited) return;
    // Tried once: a host that cannot be made leaves a control that paints
    // only its background, children and scroll bars.
    m_bInited = true;
    CREATESTRUCTW cs = {};
    cs.style = static_cast<LONG>(m_lTwhStyle);
    cs.lpszName = m_sText.GetData();
    CTxtWinHost::CreateHost(this, &cs, &m_pTwh);
    if (!m_pTwh) return;
    ITextServices* services = m_pTwh->GetTextServices();
    m_pTwh->SetFlag(CTxtWinHost::kTransparent, true);
    services->OnTxPropertyBitsChange(TXTBIT_BACKSTYLECHANGE, 0);
    LRESULT ignored = 0;
    services->TxSendMessage(EM_SETLANGOPTIONS, 0, 0, &ignored);
    ActivateHost();
    if (m_pManager) m_pManager->AddMessageFilter(this);
}

void CRichEditUI::ActivateHost()
{
    m_pTwh->SetFlag(CTxtWinHost::kInPlaceActive, true);
    if (FAILED(m_pTwh->GetTextServices()->OnTxInPlaceActivate(nullptr)))
        m_pTwh->SetFlag(CTxtWinHost::kInPlaceActive, false);
}

LONG CRichEditUI::NaturalHeight(int width) const
{
    if (!m_pTwh || !m_pManager) return -1;
    SIZEL extent = {-1, -1};
    LONG cx = width, cy = 0;
    m_pTwh->GetTextServices()->TxGetNaturalSize(DVASPECT_CONTENT, m_pManager->GetPaintDC(), nullptr, nullptr,
                                                 TXTNS_FITTOCONTENT, &extent, &cx, &cy);
    return cy;
}

void CRichEditUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    CUIRect inner = InsetRect();
    const bool vVisible = m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible();
    if (vVisible) inner.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        inner.bottom -= m_pHorizontalScrollBar->GetFixedHeight();

    if (m_pTwh) {
        RECT text = {inner.left + m_rcTextPadding.left, inner.top + m_rcTextPadding.top,
                     inner.right - m_rcTextPadding.right, inner.bottom - m_rcTextPadding.bottom};
        const bool firstPlacement = IsRectEmpty(&m_pTwh->GetClientRect()) && !IsRectEmpty(&text);
        m_pTwh->SetClientRect(&text);
        // The initial text was laid out in a view of no size, which an
        // auto-scrolling edit scrolls past its first line; the first real
        // view starts at the top.
        if (firstPlacement) {
            SendScroll(WM_VSCROLL, SB_TOP);
            SendScroll(WM_HSCROLL, SB_TOP);
        }
        // The text services hide the bar whenever the text fits the width
        // left beside it; when that width then makes the text too tall, the
        // control keeps the bar shown itself.
        if (m_pVerticalScrollBar && ((vVisible && !m_pVerticalScrollBar->IsVisible()) || m_bVScrollBarFixing)) {
            const int barWidth = m_pVerticalScrollBar->GetFixedWidth();
            const LONG height = NaturalHeight(inner.GetWidth() + barWidth);
            if (height > inner.GetHeight()) {
                m_pVerticalScrollBar->SetVisible(true);
                m_pVerticalScrollBar->SetScrollPos(0);
                if (m_pVerticalScrollBar->GetScrollRange() < 0)
                    m_pVerticalScrollBar->SetScrollPos(m_pVerticalScrollBar->GetScrollRange());
                m_pVerticalScrollBar->SetPos(m_pVerticalScrollBar->GetPos());
                m_bVScrollBarFixing = true;
            } else if (m_bVScrollBarFixing) {
                m_pVerticalScrollBar->SetVisible(false);
                m_bVScrollBarFixing = false;
            }
        }
    }

    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
        m_pVerticalScrollBar->SetPos(
            RECT{inner.right, inner.top, inner.right + m_pVerticalScrollBar->GetFixedWidth(), inner.bottom});
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        m_pHorizontalScrollBar->SetPos(
            RECT{inner.left, inner.bottom, inner.right, inner.bottom + m_pHorizontalScrollBar->GetFixedHeight()});

    CChildWalk walk(this);
    while (CControlUI* child = walk.Next()) {
        if (!child->IsVisible()) continue;
        if (child->IsFloat())
            SetFloatPos(m_items.Find(child));
        else
            child->SetPos(inner);
    }
}

void CRichEditUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT paint;
    if (!IntersectRect(&paint, &rcPaint, &m_rcItem)) return;
    CClipRegion clip;
    CClipRegion::ClipRect(hDC, paint, clip);
    CControlUI::DoPaint(hDC, rcPaint);

    if (m_pTwh) {
        RECT update = rcPaint;
        const RECT& client = m_pTwh->GetClientRect();
        RECTL bounds = {client.left, client.top, client.right, client.bottom};
        m_pTwh->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, hDC, nullptr, &bounds, nullptr,
                                          &update, nullptr, 0, 0);
        if (m_bVScrollBarFixing && m_pVerticalScrollBar) {
            const LONG height = NaturalHeight(client.right - client.left + m_pVerticalScrollBar->GetFixedWidth());
            if (height <= client.bottom - client.top) NeedUpdate();
        }
    }

    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (!child->IsVisible() || !Meets(rcPaint, child->GetPos())) continue;
        if (child->IsFloat() && !Meets(m_rcItem, child->GetPos())) continue;
        child->DoPaint(hDC, rcPaint);
    }
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() && Meets(rcPaint, m_pVerticalScrollBar->GetPos()))
        m_pVerticalScrollBar->DoPaint(hDC, rcPaint);
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() &&
        Meets(rcPaint, m_pHorizontalScrollBar->GetPos()))
        m_pHorizontalScrollBar->DoPaint(hDC, rcPaint);
}

void CRichEditUI::PaintBkColor(HDC hDC)
{
    if (IsEnabled() && !m_bReadOnly) {
        CControlUI::PaintBkColor(hDC);
        return;
    }
    if (m_dwDisabledBkColor != 0) CGdiPainter::FillColor(hDC, m_rcItem, GetAdjustColor(m_dwDisabledBkColor));
}

void CRichEditUI::SendScroll(UINT msg, WPARAM code)
{
    TxSendMessage(msg, code, 0, nullptr);
}

void CRichEditUI::SetScrollPos(SIZE pos)
{
    // A bar places itself again, and its size handler may end this edit or
    // turn a bar off: the bars read after that are the ones held here
    // (DispatchScope.h), and an edit that ended scrolls no text.
    CScrollBarUI* vertical = m_pVerticalScrollBar;
    CScrollBarUI* horizontal = m_pHorizontalScrollBar;
    CDispatchGuard guard(m_pManager, this);
    const SIZE moved = MoveScrollBars(vertical, horizontal, pos, guard);
    const int dx = moved.cx, dy = moved.cy;
    if (guard.AnyGone()) return;
    if (dy != 0) {
        const int set = vertical->GetScrollPos();
        TxSendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, set), 0, nullptr);
        if (guard.AnyGone()) return;
        // A plain-text edit may stop short of a downward move; the bar keeps
        // showing where it was asked to go.
        if (!m_bRich && m_pTwh && dy > 0 && vertical->GetScrollPos() <= set) vertical->SetScrollPos(set);
        if (guard.AnyGone()) return;
    }
    if (dx != 0) TxSendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, horizontal->GetScrollPos()), 0, nullptr);
}

void CRichEditUI::LineUp() { SendScroll(WM_VSCROLL, SB_LINEUP); }

void CRichEditUI::LineDown()
{
    CScrollBarUI* vertical = m_pVerticalScrollBar;
    const bool track = !m_bRich && m_pTwh && vertical && vertical->IsVisible();
    const int before = track ? vertical->GetScrollPos() : 0;
    CDispatchGuard guard(m_pManager, this);
    SendScroll(WM_VSCROLL, SB_LINEDOWN);
    // The text services placed the bar, whose size handler may have ended
    // this edit.
    if (track && !guard.AnyGone() && vertical->GetScrollPos() <= before)
        vertical->SetScrollPos(vertical->GetScrollRange());
}

void CRichEditUI::PageUp() { SendScroll(WM_VSCROLL, SB_PAGEUP); }
void CRichEditUI::PageDown() { SendScroll(WM_VSCROLL, SB_PAGEDOWN); }
void CRichEditUI::HomeUp() { SendScroll(WM_VSCROLL, SB_TOP); }
void CRichEditUI::EndDown() { SendScroll(WM_VSCROLL, SB_BOTTOM); }
void CRichEditUI::LineLeft() { SendScroll(WM_HSCROLL, SB_LINEUP); }
void CRichEditUI::LineRight() { SendScroll(WM_HSCROLL, SB_LINEDOWN); }
void CRichEditUI::PageLeft() { SendScroll(WM_HSCROLL, SB_PAGEUP); }
void CRichEditUI::PageRight() { SendScroll(WM_HSCROLL, SB_PAGEDOWN); }
void CRichEditUI::HomeLeft() { SendScroll(WM_HSCROLL, SB_TOP); }
void CRichEditUI::EndRight() { SendScroll(WM_HSCROLL, SB_BOTTOM); }

} // namespace SkinUI

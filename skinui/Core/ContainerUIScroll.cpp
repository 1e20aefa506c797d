// CContainerUI: the scroll bars, their placement after a layout, and every
// scroll operation.
#include "Core/ContainerUI.h"

#include <stdlib.h>

#include "Controls/ScrollBarUI.h"
#include "Core/ChildWalk.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

const int kLineGap = 8;
// A horizontal line is a fixed step in pixels; unlike the vertical one it does not depend on the
// font.
const int kLineWidth = 8;

} // namespace

// A missing or hidden bar reads as 0. The operations below change one axis and pass the other back
// as read, and MoveScrollBars skips a bar that is not visible.
SIZE CContainerUI::GetScrollPos() const
{
    SIZE sz = {0, 0};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollPos();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) sz.cx = m_pHorizontalScrollBar->GetScrollPos();
    return sz;
}

SIZE CContainerUI::GetScrollRange() const
{
    SIZE sz = {0, 0};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollRange();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        sz.cx = m_pHorizontalScrollBar->GetScrollRange();
    return sz;
}

void CContainerUI::SetScrollPos(SIZE pos)
{
    // The bars clamp the position; the children move by what really changed.
    CDispatchGuard guard(m_pManager, this);
    // The amount moved can be less than asked: at 90 in a range of 100, a request for 120 that the
    // bar stops at 100 moves the children by 10, not 30.
    const SIZE moved = MoveScrollBars(m_pVerticalScrollBar, m_pHorizontalScrollBar, pos, guard);
    if ((moved.cx == 0 && moved.cy == 0) || guard.AnyGone()) return;
    CChildWalk walk(this);
    while (CControlUI* child = walk.Next()) {
        if (!child->IsVisible() || child->IsFloat()) continue;
        CUIRect rc = child->GetPos();
        // The content runs against the position: scrolling down by 10 lifts each child by 10.
        rc.Offset(-moved.cx, -moved.cy);
        child->SetPos(rc);
    }
    if (!walk.Stopped()) Invalidate();
}

SIZE CContainerUI::MoveScrollBars(CScrollBarUI* vertical, CScrollBarUI* horizontal, SIZE pos,
                                  const CDispatchGuard& guard)
{
    SIZE moved = {0, 0};
    if (vertical && vertical->IsVisible()) {
        const int old = vertical->GetScrollPos();
        vertical->SetScrollPos(pos.cy);
        moved.cy = vertical->GetScrollPos() - old;
    }
    // Moving the vertical bar may have ended the container, so the guard is asked before the
    // horizontal one is touched; the vertical amount is returned either way.
    if (horizontal && horizontal->IsVisible() && !guard.AnyGone()) {
        const int old = horizontal->GetScrollPos();
        horizontal->SetScrollPos(pos.cx);
        moved.cx = horizontal->GetScrollPos() - old;
    }
    return moved;
}

int CContainerUI::LineHeight() const
{
    if (!m_pManager) return kLineGap;
    // One line is the default font's text height and a gap.
    const TUIFontInfo* font = m_pManager->GetDefaultFontInfo();
    const int height = font ? font->tm.tmHeight : 0;
    // With a text height of 16 a line is 24 pixels; without a default font it is the gap alone.
    return height + kLineGap;
}

int CContainerUI::PageHeight() const
{
    // A height of 200 with insets of 5 above and below and a visible horizontal bar of 16 gives a
    // page of 174, the height of ClientRect.
    int height = m_rcItem.GetHeight() - m_rcInset.top - m_rcInset.bottom;
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        height -= m_pHorizontalScrollBar->GetFixedHeight();
    return height;
}

int CContainerUI::PageWidth() const
{
    int width = m_rcItem.GetWidth() - m_rcInset.left - m_rcInset.right;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) width -= m_pVerticalScrollBar->GetFixedWidth();
    return width;
}

void CContainerUI::LineUp()
{
    SIZE sz = GetScrollPos();
    // The result may fall below 0, as from 10 with a line of 24 to -14; the limit is left to the
    // bar. Each operation here works this way, through the virtual GetScrollPos and SetScrollPos,
    // so a subclass that overrides those changes them all.
    sz.cy -= LineHeight();
    SetScrollPos(sz);
}

void CContainerUI::LineDown()
{
    SIZE sz = GetScrollPos();
    sz.cy += LineHeight();
    SetScrollPos(sz);
}

void CContainerUI::PageUp()
{
    SIZE sz = GetScrollPos();
    sz.cy -= PageHeight();
    SetScrollPos(sz);
}

void CContainerUI::PageDown()
{
    SIZE sz = GetScrollPos();
    sz.cy += PageHeight();
    SetScrollPos(sz);
}

void CContainerUI::HomeUp()
{
    SIZE sz = GetScrollPos();
    sz.cy = 0;
    SetScrollPos(sz);
}

void CContainerUI::EndDown()
{
    SIZE sz = GetScrollPos();
    // The range is what does not fit, not the full height, so it is also the last position: 500
    // pixels of content in 200 give a range of 300, and at 300 the bottom edge shows.
    sz.cy = GetScrollRange().cy;
    SetScrollPos(sz);
}

void CContainerUI::LineLeft()
{
    SIZE sz = GetScrollPos();
    sz.cx -= kLineWidth;
    SetScrollPos(sz);
}

void CContainerUI::LineRight()
{
    SIZE sz = GetScrollPos();
    sz.cx += kLineWidth;
    SetScrollPos(sz);
}

void CContainerUI::PageLeft()
{
    SIZE sz = GetScrollPos();
    sz.cx -= PageWidth();
    SetScrollPos(sz);
}

void CContainerUI::PageRight()
{
    SIZE sz = GetScrollPos();
    sz.cx += PageWidth();
    SetScrollPos(sz);
}

void CContainerUI::HomeLeft()
{
    SIZE sz = GetScrollPos();
    sz.cx = 0;
    SetScrollPos(sz);
}

void CContainerUI::EndRight()
{
    SIZE sz = GetScrollPos();
    sz.cx = GetScrollRange().cx;
    SetScrollPos(sz);
}

CScrollBarUI* CContainerUI::NewScrollBar(bool horizontal)
{
    CScrollBarUI* bar = new CScrollBarUI;
    bar->SetOwner(this);
    // Its parent is this container, as a layout of the tree makes it: a bar
    // of a container already in a window is in that window's tree at once.
    bar->SetManager(m_pManager, this, false);
    // The direction is set before the defaults are applied, so the skin's list has the last word
    // over what setting it changes.
    if (horizontal) bar->SetHorizontal(true);
    // The skin may give every bar of a direction its look.
    if (m_pManager) {
        const wchar_t* defaults = m_pManager->GetDefaultAttributes(horizontal ? L"HScrollBar" : L"VScrollBar");
        if (defaults) bar->ApplyAttributeList(defaults);
    }
    return bar;
}

void CContainerUI::EnableScrollBar(bool vertical, bool horizontal)
{
    // A bar that already exists is left alone when asked for again, and so keeps its style and
    // position.
    if (vertical && !m_pVerticalScrollBar) {
        m_pVerticalScrollBar = NewScrollBar(false);
    } else if (!vertical && m_pVerticalScrollBar) {
        CScrollBarUI* bar = m_pVerticalScrollBar;
        // The member is cleared before the bar ends, so that code run by its end finds no bar
        // here.
        m_pVerticalScrollBar = nullptr;
        Destroy(bar);
    }
    if (horizontal && !m_pHorizontalScrollBar) {
        m_pHorizontalScrollBar = NewScrollBar(true);
    } else if (!horizontal && m_pHorizontalScrollBar) {
        CScrollBarUI* bar = m_pHorizontalScrollBar;
        m_pHorizontalScrollBar = nullptr;
        Destroy(bar);
    }
    NeedUpdate();
}

void CContainerUI::ProcessScrollBar(RECT rc, int, int cyRequired)
{
    // The horizontal bar is only placed, just below rc; its range and visibility are not decided
    // here, and the required width is not used.
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
        const RECT bar = {rc.left, rc.bottom, rc.right, rc.bottom + m_pHorizontalScrollBar->GetFixedHeight()};
        m_pHorizontalScrollBar->SetPos(bar);
    }
    CScrollBarUI* vbar = m_pVerticalScrollBar;
    if (!vbar) return;

    const int available = rc.bottom - rc.top;
    const int scroll = cyRequired - available;
    if (cyRequired > available && !vbar->IsVisible()) {
        // The bar takes width from the children: lay out once more.
        vbar->SetVisible(true);
        vbar->SetScrollRange(scroll);
        vbar->SetScrollPos(0);
        // While this is set, the inner pass may not hide the bar again. Otherwise content that
        // fits at the narrow width but not at the full one would show and hide it without end.
        m_bScrollProcess = true;
        SetPos(m_rcItem);
        m_bScrollProcess = false;
        return;
    }
    if (!vbar->IsVisible()) return;

    if (scroll <= 0 && !m_bScrollProcess) {
        // Hidden first, so that the new layout gets the bar's width back; the inner pass then
        // finds no visible bar and stops early if the content still fits.
        vbar->SetVisible(false);
        vbar->SetScrollPos(0);
        vbar->SetScrollRange(0);
        SetPos(m_rcItem);
        return;
    }
    // The bar stands just right of rc, which therefore has to be the rectangle already narrowed by
    // the bar's width.
    const RECT bar = {rc.right, rc.top, rc.right + vbar->GetFixedWidth(), rc.bottom};
    vbar->SetPos(bar);
    if (vbar->GetScrollRange() != scroll) {
        const int oldPos = vbar->GetScrollPos();
        vbar->SetScrollRange(abs(scroll));
        if (vbar->GetScrollRange() == 0) {
            vbar->SetVisible(false);
            vbar->SetScrollPos(0);
        }
        // The range shrank under the position: the children move back.
        if (oldPos > vbar->GetScrollPos()) SetPos(m_rcItem);
    }
}

} // namespace SkinUI

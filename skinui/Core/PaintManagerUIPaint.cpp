// CPaintManagerUI: lazy layout and double-buffered painting.
#include "Core/PaintManagerUI.h"

#include "Core/ControlUI.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUIState.h"

namespace SkinUI {

namespace {

// As a FindControl callback, it ends the walk at the first control it returns, so the caller gets
// one flagged control at a time and must search again for the next.
CControlUI* CALLBACK NeedsUpdateProc(CControlUI* control, void*)
{
    return control->IsUpdateNeeded() ? control : nullptr;
}

// Returning null for each control keeps the walk going over the whole tree; the caller passes an
// int that it has set to zero.
CControlUI* CALLBACK CountProc(CControlUI*, void* count)
{
    ++*static_cast<int*>(count);
    return nullptr;
}

} // namespace

// GDI does not delete a bitmap that is still selected into a DC, so each old bitmap goes back in
// before its DC and buffer are deleted. The handles end up null, which makes a repeated call
// harmless and tells PaintOffscreen to build new buffers.
void CPaintManagerUI::DeleteOffscreen()
{
    if (m_hDcOffscreen) {
        if (m_hbmpOffscreenOld) SelectObject(m_hDcOffscreen, m_hbmpOffscreenOld);
        DeleteDC(m_hDcOffscreen);
    }
    if (m_hbmpOffscreen) DeleteObject(m_hbmpOffscreen);
    if (m_hDcBackground) {
        if (m_hbmpBackgroundOld) SelectObject(m_hDcBackground, m_hbmpBackgroundOld);
        DeleteDC(m_hDcBackground);
    }
    if (m_hbmpBackground) DeleteObject(m_hbmpBackground);
    m_hDcOffscreen = m_hDcBackground = nullptr;
    m_hbmpOffscreen = m_hbmpBackground = m_hbmpOffscreenOld = m_hbmpBackgroundOld = nullptr;
}

void CPaintManagerUI::LayoutIfNeeded()
{
    if (!m_bUpdateNeeded) return;
    // Cleared before the layout runs, so a request made by a handler during it stays set, and
    // HandlePaint can answer it with another repaint.
    m_bUpdateNeeded = false;
    RECT client;
    GetClientRect(m_hWndPaint, &client);
    if (IsRectEmpty(&client)) return;

    // Size handlers run inside the layout and may destroy the window.
    CDispatchGuard guard(this);
    // A flagged root is laid out over the whole client area; otherwise only the flagged controls
    // are laid out.
    if (m_pRoot->IsUpdateNeeded()) {
        m_pRoot->SetPos(client);
        if (guard.ManagerGone()) return;
        // The buffers follow the client size; they are made again below.
        DeleteOffscreen();
    } else {
        // Controls whose SetPos leaves their flag set (or sets each other's)
        // would loop forever: a tree gets at most one round per control.
        int rounds = 0, maxRounds = 0;
        m_pRoot->FindControl(CountProc, &maxRounds, UIFIND_VISIBLE);
        // The search restarts from the root each round, because a SetPos may flag or unflag other
        // controls. With a count of 5, the sixth control found breaks the loop.
        while (CControlUI* control = m_pRoot->FindControl(NeedsUpdateProc, nullptr, UIFIND_VISIBLE | UIFIND_ME_FIRST)) {
            if (++rounds > maxRounds) break;
            // Setting the position it already has makes the control lay out its content again
            // inside the same rectangle.
            control->SetPos(control->GetPos());
            if (guard.ManagerGone()) return;
            // A handler may have released the tree.
            if (!m_pRoot) break;
        }
    }
    if (m_bFirstLayout && m_pRoot) {
        // Cleared before sending, so a handler that causes another layout does not get a second
        // "windowinit". The call is synchronous: handlers run with the positions already set, and
        // before anything is painted.
        m_bFirstLayout = false;
        SendNotify(m_pRoot, L"windowinit", 0, 0, false);
    }
}

void CPaintManagerUI::HandlePaint()
{
    RECT rcUpdate;
    if (!GetUpdateRect(m_hWndPaint, &rcUpdate, FALSE)) return;
    PAINTSTRUCT ps;
    if (!m_pRoot) {
        // With no tree there is nothing to draw, but the BeginPaint and EndPaint pair validates
        // the update region; without it Windows would keep sending WM_PAINT.
        BeginPaint(m_hWndPaint, &ps);
        EndPaint(m_hWndPaint, &ps);
        return;
    }
    // "windowinit", focus and size handlers may destroy the window; its
    // pending paint is then of no concern.
    CDispatchGuard guard(this);
    LayoutIfNeeded();
    if (guard.ManagerGone()) return;
    // This has to follow the layout: while m_bUpdateNeeded is set, a forward SetNextTabControl
    // only asks for another paint and moves no focus.
    if (m_bFocusNeeded) SetNextTabControl();
    if (guard.ManagerGone()) return;
    // A handler of "windowinit" may have released the tree.
    if (!m_pRoot) {
        BeginPaint(m_hWndPaint, &ps);
        EndPaint(m_hWndPaint, &ps);
        return;
    }
    if (HandOverPaintToEffects()) return;

    BeginPaint(m_hWndPaint, &ps);
    if (m_bOffscreenPaint) {
        PaintOffscreen(ps.rcPaint, ps.hdc);
    } else {
        const int saved = SaveDC(ps.hdc);
        m_pRoot->DoPaint(ps.hdc, ps.rcPaint);
        RestoreDC(ps.hdc, saved);
    }
    EndPaint(m_hWndPaint, &ps);

    // A paint that asked for another layout is followed by a full repaint.
    if (m_bUpdateNeeded) InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

// Draws the dirty rectangle into a memory bitmap of client size and copies it to the window in one
// blit, so no half-drawn state shows. The buffers are made on first use and kept between paints
// until DeleteOffscreen drops them.
void CPaintManagerUI::PaintOffscreen(const RECT& rcPaint, HDC hDcPaint)
{
    RECT client;
    GetClientRect(m_hWndPaint, &client);
    const int cx = client.right - client.left;
    const int cy = client.bottom - client.top;
    if (!m_hDcOffscreen) {
        m_hDcOffscreen = CreateCompatibleDC(m_hDcPaint);
        m_hbmpOffscreen = CreateCompatibleBitmap(m_hDcPaint, cx, cy);
        // One of the two may exist when the other failed; DeleteOffscreen copes with either, and
        // the next paint tries again.
        if (!m_hDcOffscreen || !m_hbmpOffscreen) {
            DeleteOffscreen();
            return;
        }
        m_hbmpOffscreenOld = static_cast<HBITMAP>(SelectObject(m_hDcOffscreen, m_hbmpOffscreen));
    }
    const int x = rcPaint.left;
    const int y = rcPaint.top;
    // The blits take a size, not a corner: a rectangle from (10, 20) to (110, 70) gives 100 by 50.
    const int w = rcPaint.right - rcPaint.left;
    const int h = rcPaint.bottom - rcPaint.top;

    if (m_bBackgroundCopy) {
        if (!m_hDcBackground) {
            m_hDcBackground = CreateCompatibleDC(m_hDcPaint);
            m_hbmpBackground = CreateCompatibleBitmap(m_hDcPaint, cx, cy);
            if (m_hDcBackground && m_hbmpBackground) {
                m_hbmpBackgroundOld = static_cast<HBITMAP>(SelectObject(m_hDcBackground, m_hbmpBackground));
                BitBlt(m_hDcBackground, x, y, w, h, m_hDcPaint, x, y, SRCCOPY);
            }
        }
        if (m_hDcBackground && m_hbmpBackground) BitBlt(m_hDcOffscreen, x, y, w, h, m_hDcBackground, x, y, SRCCOPY);
    }

    // This DC outlives the paint, so a clip region or font left selected by a control would
    // otherwise carry over into the next one.
    const int saved = SaveDC(m_hDcOffscreen);
    m_pRoot->DoPaint(m_hDcOffscreen, rcPaint);
    RestoreDC(m_hDcOffscreen, saved);
    // Runs after the whole tree is drawn, so these controls paint on top of it, yet before the
    // copy to the window.
    for (int i = 0; i < m_aPostPaintControls.GetSize(); ++i)
        static_cast<CControlUI*>(m_aPostPaintControls.GetAt(i))->DoPostPaint(m_hDcOffscreen, rcPaint);

    BitBlt(hDcPaint, x, y, w, h, m_hDcOffscreen, x, y, SRCCOPY);

    if (m_bShowUpdateRect) {
        HGDIOBJ oldPen = SelectObject(hDcPaint, UpdateRectPen());
        // The hollow brush leaves the painted content visible inside the frame. The frame goes to
        // the window's DC only, so it never gets into the offscreen buffer.
        HGDIOBJ oldBrush = SelectObject(hDcPaint, GetStockObject(HOLLOW_BRUSH));
        Rectangle(hDcPaint, rcPaint.left, rcPaint.top, rcPaint.right, rcPaint.bottom);
        SelectObject(hDcPaint, oldBrush);
        SelectObject(hDcPaint, oldPen);
    }
}

// Draws the whole client area straight into the given DC, without the offscreen buffers and
// without running a pending layout first. Child windows follow only when PRF_CHILDREN is set.
void CPaintManagerUI::PrintClient(HDC hDC, LPARAM flags)
{
    if (!hDC) return;
    RECT client;
    GetClientRect(m_hWndPaint, &client);
    const int saved = SaveDC(hDC);
    if (m_pRoot) m_pRoot->DoPaint(hDC, client);
    if (flags & PRF_CHILDREN) {
        for (HWND child = GetWindow(m_hWndPaint, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT rc;
            GetWindowRect(child, &rc);
            // Passing 2 points converts both corners of the rectangle from screen to client
            // coordinates.
            MapWindowPoints(HWND_DESKTOP, m_hWndPaint, reinterpret_cast<POINT*>(&rc), 2);
            POINT origin;
            // Shifts the child's own (0, 0) to its place in the parent: for a child at (30, 40)
            // the origin becomes (-30, -40), so its top left corner is drawn at (30, 40).
            SetWindowOrgEx(hDC, -rc.left, -rc.top, &origin);
            ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(hDC), flags | PRF_NONCLIENT);
            SetWindowOrgEx(hDC, origin.x, origin.y, nullptr);
        }
    }
    RestoreDC(hDC, saved);
}

} // namespace SkinUI

#include "Core/ContainerUI.h"

#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// A fixed offset of 0 or more counts from the parent's start edge; a negative
// one from its end edge (the child hangs from the right or the bottom).
void PlaceOnAxis(LONG offset, LONG size, LONG parentStart, LONG parentEnd, LONG& start, LONG& end)
{
    if (offset >= 0) {
        start = parentStart + offset;
        end = start + size;
    } else {
        end = parentEnd + offset;
        start = end - size;
    }
}

} // namespace

CContainerUI::CContainerUI() : m_bAutoDestroy(true), m_bDelayedDestroy(true), m_bMouseChildEnabled(true) {}

CContainerUI::~CContainerUI()
{
    // Children go at once: the window may not be there to clean up later.
    m_bDelayedDestroy = false;
    RemoveAll();
}

void* CContainerUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"IContainer") == 0) return static_cast<IContainerUI*>(this);
    if (name && wcscmp(name, L"Container") == 0) return this;
    return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const { return static_cast<CControlUI*>(m_items.GetAt(index)); }

int CContainerUI::GetItemIndex(CControlUI* control) const { return m_items.Find(control); }

bool CContainerUI::SetItemIndex(CControlUI* control, int index)
{
    const int current = m_items.Find(control);
    if (current < 0) return false;
    NeedUpdate();
    m_items.Remove(current);
    return m_items.InsertAt(index, control);
}

bool CContainerUI::Attach(CControlUI* control)
{
    if (!control) return false;
    if (m_pManager) {
        control->SetManager(m_pManager, this, true);
        control->FindControl(CPaintManagerUI::RegisterControlName, m_pManager, UIFIND_ALL);
    }
    if (IsVisible())
        NeedUpdate();
    else
        control->SetInternVisible(false);
    return true;
}

bool CContainerUI::Add(CControlUI* control) { return Attach(control) && m_items.Add(control); }

bool CContainerUI::AddAt(CControlUI* control, int index)
{
    if (index < 0 || index > m_items.GetSize()) return false;
    return Attach(control) && m_items.InsertAt(index, control);
}

void CContainerUI::DestroyChild(CControlUI* control)
{
    if (m_bDelayedDestroy && m_pManager) {
        control->SetManager(m_pManager, nullptr, false);
        m_pManager->AddDelayedCleanup(control);
    } else {
        delete control;
    }
}

bool CContainerUI::Remove(CControlUI* control)
{
    const int index = control ? m_items.Find(control) : -1;
    if (index < 0) return false;
    if (m_bAutoDestroy) DestroyChild(control);
    m_items.Remove(index);
    NeedUpdate();
    return true;
}

bool CContainerUI::RemoveAt(int index)
{
    CControlUI* control = GetItemAt(index);
    return control && Remove(control);
}

void CContainerUI::RemoveAll()
{
    if (m_bAutoDestroy)
        for (int i = 0; i < m_items.GetSize(); ++i) DestroyChild(GetItemAt(i));
    m_items.Empty();
    NeedUpdate();
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

void CContainerUI::SetInset(RECT rc)
{
    m_rcInset = rc;
    NeedUpdate();
}

void CContainerUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    if (m_items.IsEmpty()) return;
    RECT client = {m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
                   m_rcItem.bottom - m_rcInset.bottom};
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (!child->IsVisible()) continue;
        if (child->IsFloat())
            SetFloatPos(i);
        else
            child->SetPos(client);
    }
}

void CContainerUI::SetFloatPos(int index)
{
    CControlUI* child = GetItemAt(index);
    if (!child || !child->IsVisible() || !child->IsFloat()) return;

    const SIZE xy = child->GetFixedXY();
    const int w = child->GetFixedWidth();
    const int h = child->GetFixedHeight();
    RECT rc;
    PlaceOnAxis(xy.cx, w, m_rcItem.left, m_rcItem.right, rc.left, rc.right);
    PlaceOnAxis(xy.cy, h, m_rcItem.top, m_rcItem.bottom, rc.top, rc.bottom);
    const SIZE parentNow = {m_rcItem.GetWidth(), m_rcItem.GetHeight()};
    if (child->IsRelativePos()) {
        const TRelativePos rel = child->GetRelativePos();
        if (rel.szParent.cx != 0) {
            const int dx = parentNow.cx - rel.szParent.cx;
            const int dy = parentNow.cy - rel.szParent.cy;
            rc.left += dx * rel.nMoveXPercent / 100;
            rc.top += dy * rel.nMoveYPercent / 100;
            rc.right = rc.left + w + dx * rel.nZoomXPercent / 100;
            rc.bottom = rc.top + h + dy * rel.nZoomYPercent / 100;
        }
        child->SetRelativeParentSize(parentNow);
    }
    child->SetPos(rc);
}

void CContainerUI::PassVisibilityOn()
{
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetVisible(bool visible)
{
    if (m_bVisible == visible) return;
    CControlUI::SetVisible(visible);
    PassVisibilityOn();
}

void CContainerUI::SetInternVisible(bool visible)
{
    CControlUI::SetInternVisible(visible);
    PassVisibilityOn();
}

CControlUI* CContainerUI::FindControl(FindControlProc proc, void* data, UINT flags)
{
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    const POINT* pt = static_cast<const POINT*>(data);
    if (flags & UIFIND_HITTEST) {
        if (!pt || !PtInRect(&m_rcItem, *pt)) return nullptr;
        if (!m_bMouseChildEnabled) return CControlUI::FindControl(proc, data, flags);
    }
    if (flags & UIFIND_ME_FIRST) {
        if (CControlUI* found = CControlUI::FindControl(proc, data, flags)) return found;
    }
    RECT client = {m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
                   m_rcItem.bottom - m_rcInset.bottom};
    const int count = m_items.GetSize();
    for (int n = 0; n < count; ++n) {
        const int i = (flags & UIFIND_TOP_FIRST) ? count - 1 - n : n;
        CControlUI* found = GetItemAt(i)->FindControl(proc, data, flags);
        if (!found) continue;
        if (!(flags & UIFIND_HITTEST) || found->IsFloat() || PtInRect(&client, *pt)) return found;
    }
    return (flags & UIFIND_ME_FIRST) ? nullptr : CControlUI::FindControl(proc, data, flags);
}

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT paint;
    if (!IntersectRect(&paint, &rcPaint, &m_rcItem)) return;
    const int saved = SaveDC(hDC);
    IntersectClipRect(hDC, paint.left, paint.top, paint.right, paint.bottom);
    CControlUI::DoPaint(hDC, rcPaint);

    RECT client = {m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
                   m_rcItem.bottom - m_rcInset.bottom};
    RECT clientPaint;
    const bool clientMet = IntersectRect(&clientPaint, &rcPaint, &client) != FALSE;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = GetItemAt(i);
        RECT meet;
        if (!child->IsVisible() || !IntersectRect(&meet, &rcPaint, &child->GetPos())) continue;
        if (child->IsFloat()) {
            if (IntersectRect(&meet, &m_rcItem, &child->GetPos())) child->DoPaint(hDC, rcPaint);
        } else if (clientMet && IntersectRect(&meet, &client, &child->GetPos())) {
            const int childSaved = SaveDC(hDC);
            IntersectClipRect(hDC, clientPaint.left, clientPaint.top, clientPaint.right, clientPaint.bottom);
            child->DoPaint(hDC, rcPaint);
            RestoreDC(hDC, childSaved);
        }
    }
    RestoreDC(hDC, saved);
}

} // namespace SkinUI

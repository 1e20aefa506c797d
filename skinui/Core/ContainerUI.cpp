// CContainerUI: the child list, visibility passed to the children, and the
// placement of the children over the client area.
#include "Core/ContainerUI.h"

#include "Controls/ScrollBarUI.h"
#include "Core/ChildWalk.h"
#include "Core/DispatchGuard.h"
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

CContainerUI::CContainerUI()
    : m_iChildPadding(0), m_bAutoDestroy(true), m_bDelayedDestroy(true), m_bMouseChildEnabled(true),
      m_bScrollProcess(false), m_pVerticalScrollBar(nullptr), m_pHorizontalScrollBar(nullptr)
{
}

CContainerUI::~CContainerUI() { TeardownBeforeDelete(); }

void CContainerUI::Teardown()
{
    EndChildren();
    CControlUI::Teardown();
}

void CContainerUI::EndChildren()
{
    // The children end now, not through the delayed clean-up: the window
    // may not be there later. Each leaves the list before it ends; its
    // OnDestroy handlers may remove siblings (which end once, by them) or
    // destroy the window, and the rest end all the same.
    CDispatchGuard guard(m_pManager);
    while (!m_items.IsEmpty()) {
        CControlUI* child = ChildAt(0);
        m_items.Remove(0);
        if (m_bAutoDestroy) Destroy(child);
        // An owner that deleted the manager outright: nothing here may still
        // reach it.
        if (guard.ManagerDeleted()) ForgetManager();
    }
    // The bars end too; the pointers stay, for a scroll further down the
    // stack that reads them after the call-out that ended this container
    // (DispatchScope.h).
    Destroy(m_pVerticalScrollBar);
    Destroy(m_pHorizontalScrollBar);
    if (guard.ManagerDeleted()) ForgetManager();
}

void CContainerUI::ForgetManager()
{
    for (int i = 0; i < m_items.GetSize(); ++i) ChildAt(i)->ForgetManager();
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->ForgetManager();
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->ForgetManager();
    CControlUI::ForgetManager();
}

CControlUI* CContainerUI::CreateControl() { return new CContainerUI; }

void* CContainerUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"IContainer") == 0) return static_cast<IContainerUI*>(this);
    if (name && wcscmp(name, L"Container") == 0) return this;
    return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const { return ChildAt(index); }

int CContainerUI::GetItemIndex(CControlUI* control) const { return m_items.Find(control); }

bool CContainerUI::SetItemIndex(CControlUI* control, int index)
{
    const int current = m_items.Find(control);
    if (current < 0) return false;
    // Taken out, the list is one shorter: the child can go to 0..count-1.
    // Any other index leaves it where it is rather than losing it.
    if (index < 0 || index >= m_items.GetSize()) return false;
    NeedUpdate();
    m_items.Remove(current);
    return m_items.InsertAt(index, control);
}

bool CContainerUI::Attach(CControlUI* control)
{
    if (!control) return false;
    // A container that ended takes nothing (the caller keeps the control):
    // nothing would end it, or the tables it would join, again.
    if (IsDestroyed()) return false;
    if (m_pManager) {
        control->SetManager(m_pManager, this, true);
        // The child's OnInit handlers may have ended this container: it
        // takes the child no more, and the child leaves the window it
        // joined, as one never added.
        if (IsDestroyed()) {
            control->SetManager(nullptr, nullptr, false);
            return false;
        }
        control->FindControl(CPaintManagerUI::RegisterControlName, m_pManager, UIFIND_ALL);
    }
    if (IsVisible())
        NeedUpdate();
    else
        control->SetInternVisible(false);
    return true;
}

bool CContainerUI::Add(CControlUI* control)
{
    // Attaching runs the child's OnInit handlers.
    return Attach(control) && m_items.Add(control);
}

bool CContainerUI::AddAt(CControlUI* control, int index)
{
    if (index < 0 || index > m_items.GetSize()) return false;
    return Attach(control) && m_items.InsertAt(index, control);
}

void CContainerUI::DestroyChild(CControlUI* control)
{
    if (m_bDelayedDestroy && m_pManager && !IsDestroyed()) {
        control->SetManager(m_pManager, nullptr, false);
        m_pManager->AddDelayedCleanup(control);
    } else {
        Destroy(control);
    }
}

bool CContainerUI::Remove(CControlUI* control)
{
    const int index = control ? m_items.Find(control) : -1;
    if (index < 0) return false;
    // Out of the list before it ends: its OnDestroy handlers see the
    // container without it, and a second Remove of it finds nothing.
    m_items.Remove(index);
    if (m_bAutoDestroy) DestroyChild(control);
    NeedUpdate();
    return true;
}

bool CContainerUI::RemoveAt(int index)
{
    CControlUI* control = ChildAt(index);
    return control && Remove(control);
}

void CContainerUI::RemoveAll()
{
    // Each child leaves the list before it ends: its OnDestroy handlers may
    // remove a sibling (which then ends once, by them), or destroy this
    // container or the window, which leaves the rest to the container's own
    // end.
    CDispatchGuard guard(m_pManager, this);
    while (!m_items.IsEmpty()) {
        CControlUI* child = ChildAt(0);
        m_items.Remove(0);
        if (m_bAutoDestroy) DestroyChild(child);
        if (guard.AnyGone()) return;
    }
    NeedUpdate();
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
    // This container's place first, so that a child's parents lead to the
    // root as it initialises (it may arm a timer then); this container's
    // own Init last, once its children are in.
    CControlUI::SetManager(manager, parent, false);
    for (int i = 0; i < m_items.GetSize(); ++i) ChildAt(i)->SetManager(manager, this, init);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(manager, this, init);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetManager(manager, this, init);
    if (init && m_pParent) Init();
}

void CContainerUI::SetInset(RECT rc)
{
    m_rcInset = rc;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding)
{
    m_iChildPadding = padding;
    NeedUpdate();
}

void CContainerUI::SetMouseEnabled(bool enabled)
{
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetMouseEnabled(enabled);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetMouseEnabled(enabled);
    CControlUI::SetMouseEnabled(enabled);
}

CUIRect CContainerUI::InsetRect() const
{
    return CUIRect(m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
                   m_rcItem.bottom - m_rcInset.bottom);
}

CUIRect CContainerUI::ClientRect() const
{
    CUIRect rc = InsetRect();
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    return rc;
}

void CContainerUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    if (m_items.IsEmpty()) return;
    // Every child that does not float covers the whole client area; the
    // scroll bars are left to the layouts.
    const CUIRect client = InsetRect();
    CChildWalk walk(this);
    while (CControlUI* child = walk.Next()) {
        if (!child->IsVisible()) continue;
        if (child->IsFloat())
            SetFloatPos(m_items.Find(child));
        else
            child->SetPos(client);
    }
}

void CContainerUI::SetFloatPos(int index)
{
    CControlUI* child = ChildAt(index);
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
    // A child that loses the focus here notifies; the handler may remove
    // children (the walk goes on with the rest) or end this container.
    CChildWalk walk(this);
    while (CControlUI* child = walk.Next()) child->SetInternVisible(IsVisible());
}

void CContainerUI::SetVisible(bool visible)
{
    if (m_bVisible == visible) return;
    // Hiding may take the focus away; a handler that ended this container
    // or the window leaves its children as they are.
    CDispatchGuard guard(m_pManager, this);
    CControlUI::SetVisible(visible);
    if (guard.AnyGone()) return;
    PassVisibilityOn();
}

void CContainerUI::SetInternVisible(bool visible)
{
    CDispatchGuard guard(m_pManager, this);
    CControlUI::SetInternVisible(visible);
    if (guard.AnyGone()) return;
    PassVisibilityOn();
}

int CContainerUI::FindSelectable(int index, bool forward) const
{
    const int count = m_items.GetSize();
    if (count == 0) return -1;
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    const int step = forward ? 1 : -1;
    for (int i = index; i >= 0 && i < count; i += step) {
        CControlUI* child = ChildAt(i);
        if (child->GetInterface(L"ListItem") && child->IsVisible() && child->IsEnabled()) return i;
    }
    return forward ? -1 : FindSelectable(0, true);
}

} // namespace SkinUI

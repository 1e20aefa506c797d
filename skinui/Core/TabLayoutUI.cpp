/*
 * Keeps one index, the current page, in step with the container's child list and shows the child
 * it names. Adding and removing children shift or reset the index, SelectItem moves it, and SetPos
 * lays out the child at that index besides the floating ones. Showing, focusing and placing can
 * run handlers that destroy the layout, so SelectItem checks for that before it touches members
 * again.
 */
#include "Core/TabLayoutUI.h"

#include <stdlib.h>

#include "Core/ChildWalk.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

CTabLayoutUI::CTabLayoutUI() : m_iCurSel(-1) {}

CControlUI* CTabLayoutUI::CreateControl() { return new CTabLayoutUI; }

void* CTabLayoutUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"TabLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control)
{
    if (!CContainerUI::Add(control)) return false;
    // The first visible child becomes the page. A hidden one added while there is no page stays
    // hidden and leaves the index at -1.
    if (m_iCurSel == -1 && control->IsVisible())
        m_iCurSel = GetItemIndex(control);
    else
        control->SetVisible(false);
    return true;
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index)
{
    if (!CContainerUI::AddAt(control, index)) return false;
    if (m_iCurSel == -1 && control->IsVisible())
        m_iCurSel = GetItemIndex(control);
    else if (m_iCurSel != -1 && index <= m_iCurSel)
        ++m_iCurSel;  // the current page moved up; the new one keeps its visibility
    else
        control->SetVisible(false);
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control)
{
    if (!control) return false;
    // Looked up before the base call, because afterwards the control no longer has a place in the
    // list.
    const int index = GetItemIndex(control);
    if (!CContainerUI::Remove(control)) return false;
    if (m_iCurSel == index) {
        // No "tabselect": the page went away, nobody chose another.
        if (GetCount() > 0) {
            m_iCurSel = 0;
            GetItemAt(0)->SetVisible(true);
        } else {
            m_iCurSel = -1;
        }
        NeedParentUpdate();
    } else if (m_iCurSel > index) {
        // A page before the current one went: with page 2 current, removing page 0 makes it page
        // 1.
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll()
{
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    NeedParentUpdate();
}

bool CTabLayoutUI::SelectItem(int index)
{
    if (index < 0 || index >= GetCount()) return false;
    if (index == m_iCurSel) return true;
    const int old = m_iCurSel;
    // Set before the walk, because SetPos below places only the child at this index.
    m_iCurSel = index;
    CControlUI* selected = ChildAt(index);
    // Showing, hiding, focusing and placing call out: a handler may remove
    // pages (the walk goes on with the others) or end the tab layout or the
    // window (the selection ends there).
    CChildWalk walk(this);
    while (CControlUI* page = walk.Next()) {
        // Compared by pointer, since a handler that removes pages shifts the indexes during the
        // walk.
        if (page != selected) {
            page->SetVisible(false);
            continue;
        }
        page->SetVisible(true);
        if (walk.Stopped()) break;
        page->SetFocus();
        if (walk.Stopped()) break;
        SetPos(m_rcItem);
    }
    // The selection was made, so the answer is still true, but no member may be read from here on.
    if (walk.Stopped()) return true;
    NeedParentUpdate();
    if (m_pManager) {
        CDispatchGuard guard(m_pManager, this);
        m_pManager->SetNextTabControl(true);
        if (guard.AnyGone()) return true;
        // Both indexes are those from the start of the call, even if a handler has removed pages
        // since.
        m_pManager->SendNotify(this, L"tabselect", index, old);
    }
    return true;
}

void CTabLayoutUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    const CUIRect inner = InsetRect();
    CChildWalk walk(this);
    while (CControlUI* child = walk.Next()) {
        if (!child->IsVisible()) continue;
        const int i = walk.Index();
        if (child->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        if (i != m_iCurSel) continue;
        const RECT pad = child->GetPadding();
        const CUIRect area(inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom);
        SIZE sz = child->EstimateSize(SIZE{area.GetWidth(), area.GetHeight()});
        // An estimate of 0 fills the area. An inner width of 200 with paddings of 10 gives 180,
        // and a maximum width of 150 then cuts it to 150; the page stays at the top left.
        if (sz.cx == 0) sz.cx = area.GetWidth() > 0 ? area.GetWidth() : 0;
        if (sz.cy == 0) sz.cy = area.GetHeight() > 0 ? area.GetHeight() : 0;
        if (sz.cx < child->GetMinWidth()) sz.cx = child->GetMinWidth();
        if (sz.cx > child->GetMaxWidth()) sz.cx = child->GetMaxWidth();
        if (sz.cy < child->GetMinHeight()) sz.cy = child->GetMinHeight();
        if (sz.cy > child->GetMaxHeight()) sz.cy = child->GetMaxHeight();
        child->SetPos(RECT{area.left, area.top, area.left + sz.cx, area.top + sz.cy});
    }
}

void CTabLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    // Takes effect at once, so the page must have been added already; an index out of range
    // changes nothing.
    if (name && wcscmp(name, L"selectedid") == 0) SelectItem(_wtoi(value ? value : L""));
    CContainerUI::SetAttribute(name, value);
}

} // namespace SkinUI

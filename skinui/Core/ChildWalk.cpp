#include "Core/ChildWalk.h"

#include "Core/ContainerUI.h"

namespace SkinUI {

CChildWalk::CChildWalk(CContainerUI* container)
    // The container's own list, not GetItemAt: a list answers that with the
    // rows of its body.
    : m_pItems(&container->m_items), m_pChildren(nullptr), m_children(container->m_items),
      m_guard(container->GetManager(), container)
{
}

CChildWalk::CChildWalk(CControlUI* control, IContainerUI* children)
    : m_pItems(nullptr), m_pChildren(children), m_guard(control->GetManager(), control)
{
    const int count = children->GetCount();
    for (int i = 0; i < count; ++i) m_children.Add(children->GetItemAt(i));
}

CControlUI* CChildWalk::LiveAt(int index) const
{
    return m_pItems ? static_cast<CControlUI*>(m_pItems->GetAt(index)) : m_pChildren->GetItemAt(index);
}

int CChildWalk::LiveCount() const { return m_pItems ? m_pItems->GetSize() : m_pChildren->GetCount(); }

int CChildWalk::LiveIndex(CControlUI* child) const
{
    return m_pItems ? m_pItems->Find(child) : m_pChildren->GetItemIndex(child);
}

CControlUI* CChildWalk::Next()
{
    while (!m_guard.AnyGone() && m_iNext < m_children.GetSize()) {
        CControlUI* child = static_cast<CControlUI*>(m_children.GetAt(m_iNext++));
        // Mostly the child stands right after the one handed out before it
        // (nothing was added or removed in between): a list of thousands of
        // rows is walked at every layout, and a search for each row would
        // make the walk quadratic.
        const int guess = m_iLive + 1;
        if (guess < LiveCount() && LiveAt(guess) == child) {
            m_iLive = guess;
            return child;
        }
        const int found = LiveIndex(child);
        if (found >= 0) {
            m_iLive = found;
            return child;
        }
    }
    return nullptr;
}

} // namespace SkinUI

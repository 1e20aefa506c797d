#include "Core/ChildWalk.h"

#include "Core/ContainerUI.h"

namespace SkinUI {

CChildWalk::CChildWalk(CContainerUI* container)
    // The container's own list, not GetItemAt: a list answers that with the
    // rows of its body.
    : m_pContainer(container), m_children(container->m_items), m_guard(container->GetManager(), container)
{
}

CControlUI* CChildWalk::Next()
{
    while (!m_guard.AnyGone() && m_iNext < m_children.GetSize()) {
        CControlUI* child = static_cast<CControlUI*>(m_children.GetAt(m_iNext++));
        // Mostly the child stands right after the one handed out before it
        // (nothing was added or removed in between): a list of thousands of
        // rows is walked at every layout, and a search for each row would
        // make the walk quadratic.
        const CUIPtrArray& items = m_pContainer->m_items;
        const int guess = m_iLive + 1;
        if (guess < items.GetSize() && items.GetAt(guess) == child) {
            m_iLive = guess;
            return child;
        }
        const int found = items.Find(child);
        if (found >= 0) {
            m_iLive = found;
            return child;
        }
    }
    return nullptr;
}

} // namespace SkinUI

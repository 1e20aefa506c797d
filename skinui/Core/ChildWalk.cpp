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
        if (m_pContainer->m_items.Find(child) >= 0) return child;
    }
    return nullptr;
}

} // namespace SkinUI

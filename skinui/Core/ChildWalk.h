#pragma once
// A walk over a container's children for work that may call out: placing a
// child can make it notify (an ActiveX host shows its control from SetPos),
// hiding one takes the focus away, an event runs the child's handlers. A
// handler may then remove any child, destroy the container, or destroy the
// window with the paint manager and the whole tree; none of it is freed
// while the walk is on the stack (DispatchScope.h). What the walk does
// about it: it goes over a copy of the child list, hands out each child
// that is still in the container once, in list order, skips the ones
// removed meanwhile, and ends as soon as the container has been destroyed
// or its window has gone.
#include "Core/DispatchGuard.h"
#include "Core/DispatchScope.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

class CContainerUI;
class CControlUI;
class IContainerUI;

class CChildWalk {
public:
    // The container's own list (its scroll bars aside).
    explicit CChildWalk(CContainerUI* container);
    // The children as `children` (the container's IContainer interface)
    // names them: a list answers with the rows of its body.
    CChildWalk(CControlUI* control, IContainerUI* children);
    CChildWalk(const CChildWalk&) = delete;
    CChildWalk& operator=(const CChildWalk&) = delete;

    // The next child still in the container, or null at the end and once
    // the container or its window has gone.
    CControlUI* Next();
    // Where the child handed out last stands in the list now.
    int Index() const { return m_iLive; }
    // The container or its window went during the walk.
    bool Stopped() const { return m_guard.AnyGone(); }

private:
    CControlUI* LiveAt(int index) const;
    int LiveCount() const;
    int LiveIndex(CControlUI* child) const;

    CDispatchScope m_scope;
    const CUIPtrArray* m_pItems;
    IContainerUI* m_pChildren;
    CUIPtrArray m_children;
    CDispatchGuard m_guard;
    int m_iNext = 0;
    int m_iLive = -1;
};

} // namespace SkinUI

#pragma once
// A walk over a container's children for work that may call out: placing a
// child can make it notify (an ActiveX host shows its control from SetPos),
// destroying one runs its OnDestroy handlers. A handler may then remove any
// child, destroy the container, or destroy the window with the paint
// manager and the whole tree. The walk goes over a copy of the child list,
// skips children that are no longer in the container, and ends as soon as
// the container or its paint manager has gone; nothing of either is read
// after that.
#include "Core/DispatchGuard.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

class CContainerUI;
class CControlUI;

class CChildWalk {
public:
    explicit CChildWalk(CContainerUI* container);
    CChildWalk(const CChildWalk&) = delete;
    CChildWalk& operator=(const CChildWalk&) = delete;

    // The next child still in the container, or null at the end and once
    // the container or its manager has gone.
    CControlUI* Next();
    // The container or its manager went during the walk.
    bool Stopped() const { return m_guard.AnyGone(); }

private:
    CContainerUI* m_pContainer;
    CUIPtrArray m_children;
    CDispatchGuard m_guard;
    int m_iNext = 0;
    // Where the child handed out last stands in the container's own list.
    int m_iLive = -1;
};

} // namespace SkinUI

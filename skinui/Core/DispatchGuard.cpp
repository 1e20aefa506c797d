#include "Core/DispatchGuard.h"

namespace SkinUI {

namespace {

// The guards alive on this thread, innermost first. Handlers run on the
// thread that dispatched them, so a per-thread list needs no lock.
thread_local CDispatchGuard* t_guards = nullptr;

} // namespace

CDispatchGuard::CDispatchGuard(CPaintManagerUI* manager, CControlUI* control)
    : m_pManager(manager), m_pControl(control), m_bManagerGone(false), m_bManagerDeleted(false),
      m_bControlGone(false), m_pNext(t_guards)
{
    t_guards = this;
}

CDispatchGuard::~CDispatchGuard()
{
    // Guards end in reverse order of their start; unlink by search all the
    // same, so a guard that outlives a younger one cannot cut the list.
    for (CDispatchGuard** link = &t_guards; *link; link = &(*link)->m_pNext) {
        if (*link == this) {
            *link = m_pNext;
            return;
        }
    }
}

bool CDispatchGuard::Watches(const CPaintManagerUI* manager)
{
    for (const CDispatchGuard* g = t_guards; g; g = g->m_pNext)
        if (manager && g->m_pManager == manager) return true;
    return false;
}

void CDispatchGuard::RetireManager(CPaintManagerUI* manager)
{
    if (!manager) return;
    for (CDispatchGuard* g = t_guards; g; g = g->m_pNext)
        if (g->m_pManager == manager) g->m_bManagerGone = true;
}

void CDispatchGuard::ForgetManager(CPaintManagerUI* manager)
{
    if (!manager) return;
    for (CDispatchGuard* g = t_guards; g; g = g->m_pNext) {
        if (g->m_pManager != manager) continue;
        g->m_pManager = nullptr;
        g->m_bManagerGone = true;
        g->m_bManagerDeleted = true;
    }
}

void CDispatchGuard::ForgetControl(CControlUI* control)
{
    if (!control) return;
    for (CDispatchGuard* g = t_guards; g; g = g->m_pNext) {
        if (g->m_pControl != control) continue;
        g->m_pControl = nullptr;
        g->m_bControlGone = true;
    }
}

} // namespace SkinUI

#include "Core/QueuedControls.h"

#include <mutex>
#include <unordered_map>

#include "Core/ControlUI.h"

namespace SkinUI {

namespace {

std::mutex g_lock;
std::unordered_map<unsigned long long, CControlUI*>& Entered()
{
    static std::unordered_map<unsigned long long, CControlUI*> entered;
    return entered;
}

} // namespace

unsigned long long CQueuedControls::Enter(CControlUI* control)
{
    if (!control) return 0;
    std::lock_guard<std::mutex> lock(g_lock);
    if (control->IsDestroyed()) return 0;
    Entered()[control->GetId()] = control;
    control->m_bQueued = true;
    return control->GetId();
}

CControlUI* CQueuedControls::Find(unsigned long long id)
{
    if (id == 0) return nullptr;
    std::lock_guard<std::mutex> lock(g_lock);
    const auto found = Entered().find(id);
    return found == Entered().end() ? nullptr : found->second;
}

void CQueuedControls::Leave(CControlUI* control)
{
    // Under the lock even to look: a worker may be entering the control
    // right now, having seen it before it ended.
    std::lock_guard<std::mutex> lock(g_lock);
    if (!control->m_bQueued) return;
    Entered().erase(control->GetId());
    control->m_bQueued = false;
}

} // namespace SkinUI

/*
 * Routes a notification to a member function through static message maps. NotifyPump first offers
 * it to the objects registered under its virtual-window name, then falls back to this object's own
 * maps. LoopDispatch walks those maps from the object's class towards its bases, and the first map
 * with a matching entry decides the outcome.
 */
#include "Core/NotifyPump.h"

#include "Core/ControlUI.h"

namespace SkinUI {

namespace {
const TNotifyMapEntry kNoEntries[] = {{nullptr, nullptr, NOTIFY_SIG_END, nullptr, nullptr}};
}

CNotifyPump::CNotifyPump() : m_mVirtualWnd(CUIStringMap::kDefaultBuckets) {}

const TNotifyMap* CNotifyPump::GetThisMessageMap()
{
    static const TNotifyMap map = {nullptr, kNoEntries};
    return &map;
}

bool CNotifyPump::AddVirtualWnd(const wchar_t* name, CNotifyPump* pump)
{
    if (!name || !*name || !pump) return false;
    // The table keeps a bare pointer, so an entry must be removed before its pump is destroyed.
    return m_mVirtualWnd.Insert(name, pump);
}

bool CNotifyPump::RemoveVirtualWnd(const wchar_t* name) { return m_mVirtualWnd.Remove(name); }

bool CNotifyPump::NotifyPump(TNotifyMsg& msg)
{
    if (!msg.sVirtualWnd.IsEmpty() && m_mVirtualWnd.GetSize() > 0) {
        for (int i = 0; i < m_mVirtualWnd.GetSize(); ++i) {
            const wchar_t* key = m_mVirtualWnd.GetAt(i);
            // Keys are compared one by one to ignore case: a pump added as "Page" also gets
            // messages for "PAGE".
            if (!key || msg.sVirtualWnd.CompareNoCase(key) != 0) continue;
            CNotifyPump* pump = static_cast<CNotifyPump*>(m_mVirtualWnd.Find(key, false));
            // LoopDispatch rather than NotifyPump: the target's own virtual windows are not
            // consulted.
            if (pump && pump->LoopDispatch(msg)) return true;
        }
    }
    return LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(TNotifyMsg& msg)
{
    for (const TNotifyMap* map = GetMessageMap(); map; map = map->getBaseMap ? map->getBaseMap() : nullptr) {
        const TNotifyMapEntry* entry = FindMessageEntry(map->entries, msg);
        if (!entry) continue;
        if (entry->signature == NOTIFY_SIG_PARAMS && entry->paramsHandler) {
            (this->*entry->paramsHandler)(msg.wParam, msg.lParam);
            return true;
        }
        if (entry->signature == NOTIFY_SIG_MSG && entry->msgHandler) {
            (this->*entry->msgHandler)(msg);
            return true;
        }
        // A matching entry without a usable handler ends the search; base maps are not tried.
        return false;
    }
    return false;
}

const TNotifyMapEntry* CNotifyPump::FindMessageEntry(const TNotifyMapEntry* entries, const TNotifyMsg& msg)
{
    if (!entries) return nullptr;
    const CUIString sender = msg.pSender ? msg.pSender->GetName() : CUIString();
    const TNotifyMapEntry* anyControl = nullptr;
    for (const TNotifyMapEntry* e = entries; e->signature != NOTIFY_SIG_END; ++e) {
        if (msg.sType != e->type) continue;
        if (sender == e->controlName) return e;
        // Only remembered, since a later entry may name the sender: for "okbtn", its own entry
        // wins even when listed after the any-control one. This holds within one map; a derived
        // class's any-control entry still comes before a base class's named one.
        if (!e->controlName || !*e->controlName) anyControl = e;
    }
    return anyControl;
}

} // namespace SkinUI

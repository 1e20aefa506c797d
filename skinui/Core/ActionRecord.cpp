/*
 * Keeps one reference to the bound group and one to each property listed at the last
 * HoldProperties call. Bind stops the timers before it drops those references, and leaves no
 * properties held until HoldProperties runs again.
 */
#include "Core/ActionRecord.h"

#include "Core/ActionGroup.h"
#include "Core/DispatchScope.h"

namespace SkinUI {

CActionRecord::CActionRecord(const CUIString& name, tagTActionGroup* group)
    : m_sName(name), m_pGroup(group), m_nBinding(0)
{
    if (m_pGroup) m_pGroup->AddRef();
}

CActionRecord::~CActionRecord() { ReleaseHeld(); }

void CActionRecord::Free(void* record, void*) { delete static_cast<CActionRecord*>(record); }

void CActionRecord::LetGo(CActionRecord* record)
{
    if (!record) return;
    record->aTimers.DestroyAll();
    CDispatchScope::Defer(&CActionRecord::Free, record);
}

void CActionRecord::ReleaseHeld()
{
    for (tagTProperty* property : m_held) property->Release();
    m_held.clear();
    if (m_pGroup) m_pGroup->Release();
    m_pGroup = nullptr;
}

void CActionRecord::Bind(tagTActionGroup* group, bool fresh)
{
    if (group == m_pGroup && !fresh) return;
    ++m_nBinding;
    aTimers.DestroyAll();
    runs.clear();
    // The new reference comes before the old ones go, because a fresh bind may name the same
    // group. If this record is its only holder, the count goes 1, 2, 1; releasing first would
    // reach 0 and queue the group for deletion.
    if (group) group->AddRef();
    ReleaseHeld();
    m_pGroup = group;
}

void CActionRecord::HoldProperties()
{
    for (tagTProperty* property : m_held) property->Release();
    m_held.clear();
    if (!m_pGroup) return;
    for (int i = 0; i < m_pGroup->aProperties.GetSize(); ++i) {
        tagTProperty* property = static_cast<tagTProperty*>(m_pGroup->aProperties.GetAt(i));
        property->AddRef();
        m_held.push_back(property);
    }
}

} // namespace SkinUI

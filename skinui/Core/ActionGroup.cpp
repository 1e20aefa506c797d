/*
 * Ends shared records in two stages: a group whose count reaches zero is queued for deletion, and
 * its destructor then releases each property, which is queued in turn if nobody else holds it.
 */
#include "Core/ActionGroup.h"

#include "Core/DispatchScope.h"

namespace SkinUI {

namespace {

void FreeProperty(void* property, void*) { delete static_cast<tagTProperty*>(property); }
void FreeGroup(void* group, void*) { delete static_cast<tagTActionGroup*>(group); }

} // namespace

void tagTProperty::Release()
{
    if (--m_nRefs == 0) CDispatchScope::Defer(&FreeProperty, this);
}

tagTActionGroup::~tagTActionGroup()
{
    for (int i = 0; i < aProperties.GetSize(); ++i) static_cast<tagTProperty*>(aProperties.GetAt(i))->Release();
}

void tagTActionGroup::Release()
{
    if (--m_nRefs == 0) CDispatchScope::Defer(&FreeGroup, this);
}

} // namespace SkinUI

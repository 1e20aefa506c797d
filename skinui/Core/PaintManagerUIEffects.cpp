// CPaintManagerUI: the store of effects styles and of the action script.
#include "Core/PaintManagerUI.h"

#include <new>

#include "Core/ActionGroup.h"
#include "Utils/UIValueReader.h"

namespace SkinUI {

namespace {

// Null counts as empty, so one test covers both a missing and a blank argument.
bool IsEmptyText(const wchar_t* text) { return !text || text[0] == L'\0'; }

// An exact, case-sensitive match. Neither argument may be null; AddProperty turns away a null or
// empty type before it gets here.
bool IsType(const wchar_t* type, const wchar_t* candidate) { return wcscmp(type, candidate) == 0; }

// A start or end value, read by the property's value type. "none" leaves it
// zero and marks it: the control's current value is used when it runs.
void ReadPropertyValue(const wchar_t* type, const wchar_t* text, int (&value)[4], CUIString& marker)
{
    // A missing start or end leaves both the value and its marker as the property was constructed.
    if (!text) return;
    if (wcscmp(text, L"none") == 0) {
        marker = L"none";
        return;
    }
    // All four numbers are written back at the end, so parts a type does not use become zero: a
    // point of 10 and 20 is stored as {10, 20, 0, 0}. A type that matches no branch stores four
    // zeros and raises no error.
    long n[4] = {0, 0, 0, 0};
    if (IsType(type, L"int") || IsType(type, L"image.fade")) {
        n[0] = ReadInt(text);
    } else if (IsType(type, L"color") || IsType(type, L"image.mask")) {
        // The colour travels as a bit pattern: 0xFF102030 ends up as a negative int with the same
        // 32 bits.
        n[0] = static_cast<long>(ReadColor(text));
    } else if (IsType(type, L"rect") || IsType(type, L"image.source") || IsType(type, L"image.corner") ||
               IsType(type, L"image.dest")) {
        ReadNumbers(text, n, 4);
    } else if (IsType(type, L"point") || IsType(type, L"size")) {
        ReadNumbers(text, n, 2);
    }
    for (int i = 0; i < 4; ++i) value[i] = static_cast<int>(n[i]);
}

} // namespace

// The first value stored under a name wins. A repeat returns true but leaves the stored text
// alone, so true means the name exists, not that this value was taken.
bool CPaintManagerUI::AddEffectsStyle(const wchar_t* name, const wchar_t* value)
{
    if (!name) return false;
    if (m_mEffectsStyles.Find(name, false)) return true;
    // The map holds plain pointers, so the copy belongs to this manager: it is deleted below if
    // the insert fails, otherwise by RemoveAllEffectStyle.
    CUIString* copy = new (std::nothrow) CUIString(value);
    if (!copy) return false;
    if (m_mEffectsStyles.Insert(name, copy)) return true;
    delete copy;
    return false;
}

// Searches this manager first, then its chain of parents, so a style here hides one of the same
// name further up. An empty result can mean an unknown name or a style stored empty.
CUIString CPaintManagerUI::GetEffectsStyle(const wchar_t* name)
{
    if (!name) return CUIString();
    for (CPaintManagerUI* manager = this; manager; manager = manager->GetParentResourceManager()) {
        const CUIString* value = static_cast<const CUIString*>(manager->m_mEffectsStyles.Find(name));
        if (value) return *value;
    }
    return CUIString();
}

void CPaintManagerUI::RemoveAllEffectStyle()
{
    // The strings go first, while the names that lead to them are still in the map.
    for (int i = 0; i < m_mEffectsStyles.GetSize(); ++i)
        delete static_cast<CUIString*>(m_mEffectsStyles.Find(m_mEffectsStyles.GetAt(i), false));
    m_mEffectsStyles.RemoveAll(m_mEffectsStyles.GetBucketCount());
}

bool CPaintManagerUI::AddActionNotify(const wchar_t* name, const wchar_t* msgValue, int interval, int timer,
                                      bool reverse, bool loop, bool autoStart)
{
    // Null is refused, but an empty message value is accepted.
    if (!msgValue) return false;
    return AddActionGroup(name, L"notify", msgValue, 0, interval, timer, reverse, loop, autoStart);
}

bool CPaintManagerUI::AddActionEvent(const wchar_t* name, int eventId, int interval, int timer, bool reverse,
                                     bool loop, bool autoStart)
{
    return AddActionGroup(name, L"event", L"", eventId, interval, timer, reverse, loop, autoStart);
}

// Unlike a style, a group whose name is taken is refused with false, and the existing group stays
// as it is.
bool CPaintManagerUI::AddActionGroup(const wchar_t* name, const wchar_t* msgType, const wchar_t* msgValue, int eventId,
                                     int interval, int timer, bool reverse, bool loop, bool autoStart)
{
    if (IsEmptyText(name) || m_mActionGroups.Find(name, false)) return false;
    tagTActionGroup* group = new (std::nothrow) tagTActionGroup;
    if (!group) return false;
    group->sMsgType = msgType;
    group->sMsgValue = msgValue;
    group->nEventId = eventId;
    group->sName = name;
    group->nDefaultInterval = interval > 0 ? interval : 0;
    // The timer is never shorter than the interval: interval 50 with timer 20 gives 50 and 50, and
    // interval -5 with timer 0 gives 0 and 0.
    group->nDefaultTimer = timer > group->nDefaultInterval ? timer : group->nDefaultInterval;
    group->bDefaultReverse = reverse;
    group->bDefaultLoop = loop;
    group->bDefaultAutoStart = autoStart;
    if (m_mActionGroups.Insert(name, group)) return true;
    // Groups are counted references, so the one from creation is released rather than the object
    // deleted.
    group->Release();
    return false;
}

// Adds one animated property to a group of this manager. Either start or end may be missing, but
// not both.
bool CPaintManagerUI::AddProperty(const tagTActionGroup* group, const wchar_t* name, const wchar_t* type,
                                  const wchar_t* start, const wchar_t* end, int interval, int timer, bool reverse,
                                  bool loop, bool autoStart)
{
    if (IsEmptyText(name) || IsEmptyText(type) || (!start && !end)) return false;
    // The group passed in serves only for its name. The one changed is found again in this
    // manager's own table, so a group whose name is not registered here is refused.
    tagTActionGroup* target = group ? GetActionGroup(group->sName) : nullptr;
    if (!target) return false;

    tagTProperty* property = new (std::nothrow) tagTProperty;
    if (!property) return false;
    property->sName = name;
    property->sType = type;
    ReadPropertyValue(type, start, property->nStartValue, property->sStartMarker);
    ReadPropertyValue(type, end, property->nEndValue, property->sEndMarker);
    property->nInterval = interval > 0 ? interval : 0;
    // Same rule as for a group's defaults: the timer is raised to at least the interval.
    property->nTimer = timer > property->nInterval ? timer : property->nInterval;
    property->bReverse = reverse;
    property->bLoop = loop;
    property->bAutoStart = autoStart;

    // A property of the same name and type replaces the earlier one, so a
    // group never animates one attribute twice. The earlier one stays for
    // the runs that hold it (ActionGroup.h).
    CUIPtrArray& list = target->aProperties;
    // The same name with a different type is no match, and both stay. A replacement is added at
    // the end of the list and does not take the old position.
    for (int i = 0; i < list.GetSize(); ++i) {
        tagTProperty* old = static_cast<tagTProperty*>(list.GetAt(i));
        if (old->sName != property->sName || old->sType != property->sType) continue;
        list.Remove(i);
        old->Release();
        break;
    }
    if (list.Add(property)) return true;
    property->Release();
    return false;
}

// Looks only in this manager, not in its parents as GetEffectsStyle does. The caller gets no
// reference of its own.
tagTActionGroup* CPaintManagerUI::GetActionGroup(const wchar_t* name)
{
    return name ? static_cast<tagTActionGroup*>(m_mActionGroups.Find(name)) : nullptr;
}

void CPaintManagerUI::RemoveAllActionGroups()
{
    // The script lets go of its groups; a control that runs one holds it
    // (ActionGroup.h).
    CUIStringMap& groups = m_mActionGroups;
    // Releases the reference each group has had since AddActionGroup created it. This must come
    // before RemoveAll, since the groups are reached through their names.
    for (int i = 0; i < groups.GetSize(); ++i)
        static_cast<tagTActionGroup*>(groups.Find(groups.GetAt(i), false))->Release();
    groups.RemoveAll(groups.GetBucketCount());
}

} // namespace SkinUI

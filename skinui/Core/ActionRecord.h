#pragma once
// One action group as one control runs it (ControlUIActions.cpp): the group
// it runs and the properties its timers step, each held (ActionGroup.h); its
// timers; and what each property runs between on this control in the
// current run (the values a "none" start or end stood for, fixed at its
// first step).
//
// A control keeps one record per group name for as long as it lives, so
// that the delegates that start it (bound to the record) never outlive it.
// A record bound to another group (the control's action set again, the
// script reloaded) lets go of its timers and holds at once: the timers stop
// and go through the deferral (DispatchScope.h), the group and properties
// are released, and a step of the old run that is still on the stack reads
// what it was handed. The control's end frees its records the same way.
#include <vector>

#include "Core/SkinTimerList.h"
#include "Utils/UIString.h"

namespace SkinUI {

struct tagTActionGroup;
struct tagTProperty;

// The values one property runs between on this control in the current run.
struct TPropertyRun {
    const tagTProperty* property;
    bool resolved;
    int start[4];
    int end[4];
};

class CActionRecord {
public:
    CActionRecord(const CUIString& name, tagTActionGroup* group);
    CActionRecord(const CActionRecord&) = delete;
    CActionRecord& operator=(const CActionRecord&) = delete;

    // Frees the record once no dispatch can hold it; its timers stop now.
    static void LetGo(CActionRecord* record);

    const CUIString& GetName() const { return m_sName; }
    tagTActionGroup* GetGroup() const { return m_pGroup; }
    // Runs `group` from now on (held); the timers of the run before and the
    // properties they stepped are let go. Nothing changes for the same group
    // unless `fresh`.
    void Bind(tagTActionGroup* group, bool fresh);
    // Holds the properties the timers step: those of the group now.
    void HoldProperties();
    // Counts the bindings: a step that started several timers tells by it
    // that the record was bound anew under it.
    unsigned GetBinding() const { return m_nBinding; }

    CSkinTimerList aTimers;
    std::vector<TPropertyRun> runs;

private:
    ~CActionRecord();
    static void Free(void* record, void*);
    void ReleaseHeld();

    CUIString m_sName;
    tagTActionGroup* m_pGroup;
    std::vector<tagTProperty*> m_held;
    unsigned m_nBinding;
};

} // namespace SkinUI

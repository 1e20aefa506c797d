// CControlUI: action groups and property animation.
//
// A control's "action" attribute names action groups of its paint manager.
// A "notify" group starts when the control sends its notification, an
// "event" group when the control receives its event. A running group steps
// each of its properties from its start value to its end value on animation
// timers: the group's own timer steps every property that keeps the group's
// timing, a property with a timing of its own gets a timer of its own. The
// timers' ticks run on the UI thread (CSkinTimerBase), so the steps write
// the control's fields there.
//
// The groups and their properties belong to the paint manager and may be
// shared by many controls; what one run on one control needs is kept in the
// control's action record (ActionRecord.h), which holds what its steps
// read. A step places the control, and a size handler may then change the
// control's action, the script or the tree under it: every step is a
// dispatch (DispatchScope.h), so what it was handed stays until it returns.
#include "Core/ControlUI.h"

#include <stdio.h>
#include <stdlib.h>
#include <new>
#include <vector>

#include "Core/ActionGroup.h"
#include "Core/ActionRecord.h"
#include "Core/DispatchGuard.h"
#include "Core/DispatchScope.h"
#include "Core/PaintManagerUI.h"
#include "Core/SkinTimer.h"
#include "Utils/UINumberList.h"

namespace SkinUI {

typedef TSkinTimer<CControlUI, CControlUI, tagTActionGroup*> TGroupTimer;
typedef TSkinTimer<CControlUI, CControlUI, tagTProperty*> TPropertyTimer;
// The delegates that start a group name the control's record for it, which
// lives as long as the control.
typedef CDelegate<CControlUI, CControlUI, CActionRecord*> TActionDelegate;

namespace {

bool IsNone(const CUIString& marker) { return marker == L"none"; }

bool HasGroupTiming(const tagTProperty* p, const tagTActionGroup* g)
{
    return p->nInterval == g->nDefaultInterval && p->nTimer == g->nDefaultTimer &&
           p->bAutoStart == g->bDefaultAutoStart && p->bLoop == g->bDefaultLoop && p->bReverse == g->bDefaultReverse;
}

// The step a timer stands at, of how many. A timing without whole steps (no
// interval, or a total shorter than one interval) takes one step, to the
// end value.
void StepOf(const CSkinTimerBase* timer, int& step, int& steps)
{
    const int interval = timer->GetInterval();
    steps = interval > 0 ? timer->GetTotalTimer() / interval : 0;
    if (steps <= 0) {
        step = steps = 1;
        return;
    }
    step = timer->GetCurTimer() / interval;
    step = step < 0 ? 0 : (step > steps ? steps : step);
}

// Each number moves from its start toward its end in equal whole steps and
// lands exactly on the end at the last step.
int StepNumber(int start, int end, int step, int steps)
{
    if (step >= steps) return end;
    const long long difference = start < end ? static_cast<long long>(end) - start : static_cast<long long>(start) - end;
    const long long moved = difference / steps * step;
    return static_cast<int>(start < end ? start + moved : start - moved);
}

// The same for the four bytes of an ARGB colour, each on its own.
DWORD StepColor(DWORD start, DWORD end, int step, int steps)
{
    DWORD result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((start >> shift) & 0xFF);
        const int b = static_cast<int>((end >> shift) & 0xFF);
        result |= static_cast<DWORD>(StepNumber(a, b, step, steps)) << shift;
    }
    return result;
}

// A timer whose interval is not below its total never ends by itself; for
// an animation it has taken its one step to the end value, so its ticks end
// here. Only the timer that runs the given parameter is stopped (a direct
// call with another timer is not a run).
void EndSingleStep(CSkinTimerBase* timer, const void* param)
{
    if (timer->GetParam() == param && timer->IsRunning() && timer->GetInterval() >= timer->GetTotalTimer())
        timer->Stop();
}

TPropertyRun& RunOf(CActionRecord* record, const tagTProperty* property, TPropertyRun& scratch)
{
    if (record) {
        for (TPropertyRun& run : record->runs)
            if (run.property == property) return run;
        TPropertyRun run = {property, false, {0, 0, 0, 0}, {0, 0, 0, 0}};
        record->runs.push_back(run);
        return record->runs.back();
    }
    // A step outside a run (a direct call) resolves its values every time.
    scratch = TPropertyRun{property, false, {0, 0, 0, 0}, {0, 0, 0, 0}};
    return scratch;
}

// The value of `count` numbers (or one colour) at this step; `current` is
// the control's value, which a "none" start or end stands for.
void StepValue(TPropertyRun& run, const tagTProperty* property, const int* current, int count, bool color, int step,
               int steps, int* out)
{
    if (!run.resolved) {
        for (int i = 0; i < 4; ++i) {
            run.start[i] = IsNone(property->sStartMarker) && i < count ? current[i] : property->nStartValue[i];
            run.end[i] = IsNone(property->sEndMarker) && i < count ? current[i] : property->nEndValue[i];
        }
        run.resolved = true;
    }
    if (color) {
        out[0] = static_cast<int>(
            StepColor(static_cast<DWORD>(run.start[0]), static_cast<DWORD>(run.end[0]), step, steps));
        return;
    }
    for (int i = 0; i < count; ++i) out[i] = StepNumber(run.start[i], run.end[i], step, steps);
}

// Where `key` followed by "='" starts a pair of the description (at its
// start or after a blank); null when it does not.
const wchar_t* FindImageKey(const wchar_t* image, const wchar_t* key)
{
    const size_t length = wcslen(key);
    for (const wchar_t* p = wcsstr(image, key); p; p = wcsstr(p + 1, key)) {
        if (p != image && p[-1] > L' ') continue;
        if (p[length] == L'=' && p[length + 1] == L'\'') return p + length + 2;
    }
    return nullptr;
}

// Holds a group or a property for as long as a step reads it.
template <typename T>
class CHeld {
public:
    explicit CHeld(T* object) : m_object(object)
    {
        if (m_object) m_object->AddRef();
    }
    ~CHeld()
    {
        if (m_object) m_object->Release();
    }
    CHeld(const CHeld&) = delete;
    CHeld& operator=(const CHeld&) = delete;

private:
    T* m_object;
};

} // namespace

void CControlUI::SetAction(const wchar_t* groups, CPaintManagerUI* manager)
{
    CPaintManagerUI* pm = m_pManager ? m_pManager : manager;
    if (!pm || !groups || m_bDestroyed) return;
    // Binding a record anew lets go of a run that may be on the stack.
    CDispatchScope scope;
    const wchar_t* p = groups;
    while (*p != L'\0') {
        while (*p == L'|') ++p;
        const wchar_t* start = p;
        while (*p != L'\0' && *p != L'|') ++p;
        if (p == start) break;
        const CUIString name(start, static_cast<int>(p - start));
        tagTActionGroup* group = pm->GetActionGroup(name);
        if (!group || group->aProperties.IsEmpty()) continue;

        CActionRecord* record = static_cast<CActionRecord*>(m_mActionRecords.Find(name));
        if (record) {
            // Set again: the run it had ends, and the next start begins anew.
            if (record == m_pCurAction) m_pCurAction = nullptr;
            record->Bind(group, true);
        } else {
            record = new (std::nothrow) CActionRecord(name, group);
            if (!record) continue;
            if (!m_mActionRecords.Insert(name, record)) {
                CActionRecord::LetGo(record);
                continue;
            }
        }

        if (group->sMsgType == L"notify" && !group->sMsgValue.IsEmpty()) {
            // The group watches the notification; it does not take it away
            // from the window.
            TActionDelegate d(this, &CControlUI::OnActionNotify, group->sMsgValue, record);
            d.SetObserver(true);
            OnNotify.Add(d);
        } else if (group->sMsgType == L"event" && group->nEventId > 0) {
            OnEvent.Add(TActionDelegate(this, &CControlUI::OnActionEvent, group->nEventId, record));
        }
    }
}

tagTActionGroup* CControlUI::CurrentGroup(CActionRecord* record) const
{
    // The script may have been reloaded since the record was bound: the
    // group of that name now is the one that starts. A group of another
    // manager's script (SetAction's own manager) is the one it holds.
    tagTActionGroup* now = m_pManager ? m_pManager->GetActionGroup(record->GetName()) : nullptr;
    return now ? now : record->GetGroup();
}

bool CControlUI::OnActionNotify(TNotifyMsg* msg, CActionRecord* record)
{
    if (!msg || !record) return true;
    tagTActionGroup* group = CurrentGroup(record);
    if (!group || msg->sType != group->sMsgValue) return true;
    StartActionGroup(record, group);
    return true;
}

bool CControlUI::OnActionEvent(TControlEvent* event, CActionRecord* record)
{
    if (!event || !record) return true;
    tagTActionGroup* group = CurrentGroup(record);
    if (!group || (event->Type != group->nEventId && group->nEventId < 1)) return true;
    StartActionGroup(record, group);
    return true;
}

void CControlUI::StartActionGroup(CActionRecord* record, tagTActionGroup* group)
{
    if (m_bDestroyed || group->aProperties.IsEmpty()) return;
    // A step taken here is a dispatch: its handlers may change the action,
    // the script or the tree, and what it was handed stays until it returns.
    CDispatchScope scope;
    record->Bind(group, false);
    // A group that runs already is not started again.
    if (record == m_pCurAction && record->aTimers.GetSize() > 0 && record->aTimers.AllRunning()) return;
    if (m_pCurAction) m_pCurAction->aTimers.StopAll();
    if (record->aTimers.GetSize() == 0) CreateActionTimers(record);
    for (TPropertyRun& run : record->runs) run.resolved = false;
    m_pCurAction = record;

    CDispatchGuard guard(m_pManager, this);
    const unsigned binding = record->GetBinding();
    for (int i = 0; i < record->aTimers.GetSize(); ++i) {
        CSkinTimerBase* timer = record->aTimers.GetAt(i);
        if (timer->GetInterval() > 0) {
            timer->Start();
            continue;
        }
        // No interval, no ticks: the one step is taken now.
        timer->OnOwnerTimer(timer, timer->GetParam());
        if (guard.ControlGone() || m_pCurAction != record || record->GetBinding() != binding) return;
    }
}

void CControlUI::CreateActionTimers(CActionRecord* record)
{
    tagTActionGroup* group = record->GetGroup();
    // The timers step the group's properties as they are now; a property
    // replaced later stays until the record lets go of its timers.
    record->HoldProperties();
    // A timer without an interval is never started (the system refuses a
    // period of 0): StartActionGroup takes its one step by hand.
    const int groupInterval = group->nDefaultInterval;
    TGroupTimer* timer = new (std::nothrow)
        TGroupTimer(this, &CControlUI::ApplyActionGroup, group, groupInterval, group->nDefaultTimer,
                    group->bDefaultAutoStart && groupInterval > 0, group->bDefaultLoop, group->bDefaultReverse);
    if (timer && !record->aTimers.Add(timer)) delete timer;
    for (int i = 0; i < group->aProperties.GetSize(); ++i) {
        tagTProperty* property = static_cast<tagTProperty*>(group->aProperties.GetAt(i));
        if (HasGroupTiming(property, group)) continue;
        TPropertyTimer* own = new (std::nothrow)
            TPropertyTimer(this, &CControlUI::SetAnimProperty, property, property->nInterval, property->nTimer,
                           property->bAutoStart && property->nInterval > 0, property->bLoop, property->bReverse);
        if (own && !record->aTimers.Add(own)) delete own;
    }
}

void CControlUI::ApplyActionGroup(CSkinTimerBase* timer, tagTActionGroup* group)
{
    if (!timer || !group || m_bDestroyed) return;
    // A step may resize the control, and size handlers may destroy it, set
    // its action again or change the script: the group and the properties
    // stepped here are held until the step is over.
    CDispatchScope scope;
    CHeld<tagTActionGroup> holdGroup(group);
    std::vector<tagTProperty*> properties;
    for (int i = 0; i < group->aProperties.GetSize(); ++i) {
        tagTProperty* property = static_cast<tagTProperty*>(group->aProperties.GetAt(i));
        if (!HasGroupTiming(property, group)) continue;
        property->AddRef();
        properties.push_back(property);
    }
    CDispatchGuard guard(m_pManager, this);
    for (tagTProperty* property : properties) {
        if (!guard.ControlGone()) SetAnimProperty(timer, property);
        property->Release();
    }
    if (!guard.ControlGone()) EndSingleStep(timer, group);
}

void CControlUI::SetAnimProperty(CSkinTimerBase* timer, tagTProperty* property)
{
    if (!timer || !property || m_bDestroyed) return;
    // Writing the position runs the size handlers, which may destroy the
    // control, set its action again (its timers stop) or change the script.
    CDispatchScope scope;
    CHeld<tagTProperty> holdProperty(property);
    CDispatchGuard guard(m_pManager, this);
    WriteAnimProperty(timer, property);
    if (!guard.ControlGone()) EndSingleStep(timer, property);
}

void CControlUI::WriteAnimProperty(CSkinTimerBase* timer, tagTProperty* property)
{
    int step = 0, steps = 0;
    StepOf(timer, step, steps);
    TPropertyRun scratch;
    TPropertyRun& run = RunOf(m_pCurAction, property, scratch);
    const CUIString& type = property->sType;
    const CUIString& name = property->sName;
    int value[4] = {0, 0, 0, 0};

    if (type == L"int") {
        const bool width = name == L"width";
        if (!width && name != L"height") return;
        const int current = width ? GetFixedWidth() : GetFixedHeight();
        StepValue(run, property, &current, 1, false, step, steps, value);
        if (width)
            SetFixedWidth(value[0]);
        else
            SetFixedHeight(value[0]);
    } else if (type == L"color") {
        DWORD* field = nullptr;
        if (name == L"bkcolor" || name == L"bkcolor1")
            field = &m_dwBackColor;
        else if (name == L"bkcolor2")
            field = &m_dwBackColor2;
        else if (name == L"bkcolor3")
            field = &m_dwBackColor3;
        else if (name == L"disabledbkcolor")
            field = &m_dwDisabledBkColor;
        else if (name == L"focusbordercolor")
            field = &m_dwFocusBorderColor;
        else if (name != L"bordercolor")
            return;
        const int current = static_cast<int>(field ? *field : m_dwBorderColor);
        StepValue(run, property, &current, 1, true, step, steps, value);
        if (field)
            SetAndInvalidate(*field, static_cast<DWORD>(value[0]));
        else
            SetBorderColor(static_cast<DWORD>(value[0]));
    } else if (type == L"rect") {
        const bool pos = name == L"pos";
        if (!pos && name != L"padding") return;
        const RECT rc = pos ? static_cast<RECT>(GetPos()) : static_cast<RECT>(GetPadding());
        const int current[4] = {rc.left, rc.top, rc.right, rc.bottom};
        StepValue(run, property, current, 4, false, step, steps, value);
        const RECT next = {value[0], value[1], value[2], value[3]};
        if (pos)
            SetPos(next);
        else
            SetPadding(next);
    } else if (type == L"point" || type == L"size") {
        if (name != L"borderround") return;
        const SIZE round = GetBorderRound();
        const int current[2] = {static_cast<int>(round.cx), static_cast<int>(round.cy)};
        StepValue(run, property, current, 2, false, step, steps, value);
        const SIZE next = {value[0], value[1]};
        SetBorderRound(next);
    } else if (name == L"bkimage") {
        CUIString image;
        if (type == L"image.source")
            image = ReplaceImageSource(m_sBkImage, property, step, steps);
        else if (type == L"image.dest")
            image = ReplaceImageDest(m_sBkImage, property, step, steps);
        else if (type == L"image.corner")
            image = ReplaceImageCorner(m_sBkImage, property, step, steps);
        else if (type == L"image.fade")
            image = ReplaceImageFade(m_sBkImage, property, step, steps);
        else if (type == L"image.mask")
            image = ReplaceImageMask(m_sBkImage, property, step, steps);
        else
            return;
        SetBkImage(image);
    }
}

CUIString CControlUI::ReplaceImageSource(const wchar_t* image, tagTProperty* property, int step, int steps)
{
    return ReplaceImageNumbers(image, L"source", property, step, steps);
}

CUIString CControlUI::ReplaceImageDest(const wchar_t* image, tagTProperty* property, int step, int steps)
{
    return ReplaceImageNumbers(image, L"dest", property, step, steps);
}

CUIString CControlUI::ReplaceImageCorner(const wchar_t* image, tagTProperty* property, int step, int steps)
{
    return ReplaceImageNumbers(image, L"corner", property, step, steps);
}

CUIString CControlUI::ReplaceImageFade(const wchar_t* image, tagTProperty* property, int step, int steps)
{
    return ReplaceImageNumbers(image, L"fade", property, step, steps);
}

CUIString CControlUI::ReplaceImageMask(const wchar_t* image, tagTProperty* property, int step, int steps)
{
    return ReplaceImageNumbers(image, L"mask", property, step, steps);
}

CUIString CControlUI::ReplaceImageNumbers(const wchar_t* image, const wchar_t* key, tagTProperty* property, int step,
                                          int steps)
{
    if (!image || !property) return CUIString(image);
    const wchar_t* number = FindImageKey(image, key);
    if (!number) return CUIString(image);
    const wchar_t* quote = wcschr(number, L'\'');
    if (!quote) return CUIString(image);
    const CUIString current(number, static_cast<int>(quote - number));

    TPropertyRun scratch;
    TPropertyRun& run = RunOf(m_pCurAction, property, scratch);
    wchar_t text[64];
    const bool rect = wcscmp(key, L"fade") != 0 && wcscmp(key, L"mask") != 0;
    if (rect) {
        long read[4] = {0, 0, 0, 0};
        ReadNumberList(current, -1, read, 4);
        const int now[4] = {static_cast<int>(read[0]), static_cast<int>(read[1]), static_cast<int>(read[2]),
                            static_cast<int>(read[3])};
        int value[4];
        StepValue(run, property, now, 4, false, step, steps, value);
        swprintf(text, 64, L"%d,%d,%d,%d", value[0], value[1], value[2], value[3]);
    } else if (wcscmp(key, L"fade") == 0) {
        int pos = 0;
        const int now = static_cast<int>(ReadNumber(current, -1, &pos));
        int value = 0;
        StepValue(run, property, &now, 1, false, step, steps, &value);
        swprintf(text, 64, L"%d", value);
    } else {
        // Masks are colours, written in hexadecimal as the skin writes them.
        const int now = static_cast<int>(ReadHexColor(current));
        int value = 0;
        StepValue(run, property, &now, 1, true, step, steps, &value);
        swprintf(text, 64, current.GetData()[0] == L'#' ? L"#%08X" : L"%08X", static_cast<unsigned>(value));
    }
    CUIString result(image, static_cast<int>(number - image));
    result += text;
    result += quote;
    return result;
}

void CControlUI::FreeActionRecords()
{
    // The delegates that name the records are gone already (Teardown); a
    // step of one may still be on the stack, so the records go through the
    // deferral, their timers stopped now.
    for (int i = 0; i < m_mActionRecords.GetSize(); ++i)
        CActionRecord::LetGo(static_cast<CActionRecord*>(m_mActionRecords.Find(m_mActionRecords.GetAt(i), false)));
    m_mActionRecords.RemoveAll(m_mActionRecords.GetBucketCount());
    m_pCurAction = nullptr;
}

} // namespace SkinUI

#pragma once
// The skin's action script as the paint manager keeps it: named action
// groups, each started by a notification or an event, each animating a list
// of control properties from a start value to an end value. The dialog
// builder fills them (CPaintManagerUI::AddActionNotify, AddActionEvent,
// AddProperty); controls that name a group in their "action" attribute run
// it.
//
// Groups and properties are shared: the manager's script holds each group,
// a group its properties, and a control that runs a group holds the group
// and the properties it steps (CActionRecord). Each holder takes a
// reference; the last release frees the record through the deferral
// (DispatchScope.h), since a step further down the stack may still read
// it. So the script may change under a running step (groups reloaded, a
// property replaced) and what the step holds stays.
#include <windows.h>

#include "Utils/UIPtrArray.h"
#include "Utils/UIString.h"

namespace SkinUI {

// One animated property of a group. Values are read by value type: "int"
// and "image.fade" one decimal number; "color" and "image.mask" one ARGB
// number; "rect", "image.source", "image.corner" and "image.dest" four
// numbers; "point" and "size" two numbers (in the first slots).
struct tagTProperty {
    int nInterval = 0;  // milliseconds per step, never negative
    int nTimer = 0;     // total duration, never below the interval
    bool bRunning = false;
    bool bLoop = false;
    bool bReverse = false;
    bool bAutoStart = false;
    // The text around an animated number of an image description, cached
    // while the property runs.
    CUIString sImagePrefix;
    CUIString sImageSuffix;
    CUIString sName;  // the control attribute it animates
    CUIString sType;  // the value type
    // "none" when the skin gave "none" for that value (the control's current
    // value is taken when the animation starts), else empty.
    CUIString sStartMarker;
    CUIString sEndMarker;
    int nStartValue[4] = {0, 0, 0, 0};
    int nEndValue[4] = {0, 0, 0, 0};
    int nDifference[4] = {0, 0, 0, 0};

    tagTProperty() = default;
    tagTProperty(const tagTProperty&) = delete;
    tagTProperty& operator=(const tagTProperty&) = delete;
    // A new record has one reference, its maker's.
    void AddRef() { ++m_nRefs; }
    void Release();

private:
    int m_nRefs = 1;
};

// One group of properties started together.
struct tagTActionGroup {
    int nDefaultInterval = 0;
    int nDefaultTimer = 0;
    bool bDefaultLoop = false;
    bool bDefaultAutoStart = false;
    bool bDefaultReverse = false;
    int nEventId = 0;           // "event" groups: the event type that starts it
    CUIString sMsgValue;        // "notify" groups: the notification type
    CUIString sMsgType;         // "notify" or "event"
    CUIString sName;
    CUIPtrArray aProperties;    // tagTProperty records, one reference each

    tagTActionGroup() = default;
    tagTActionGroup(const tagTActionGroup&) = delete;
    tagTActionGroup& operator=(const tagTActionGroup&) = delete;
    ~tagTActionGroup();
    // A new record has one reference, its maker's.
    void AddRef() { ++m_nRefs; }
    void Release();

private:
    int m_nRefs = 1;
};

typedef tagTProperty TProperty;
typedef tagTActionGroup TActionGroup;

} // namespace SkinUI

#pragma once
// Turns a notification into a call of a member function chosen from a static
// message map by notification type and control name, and forwards
// notifications that carry a virtual-window name to the object registered
// under that name.
//
// A class declares its map with SKINUI_DECLARE_NOTIFY_MAP() and defines it:
//   SKINUI_BEGIN_NOTIFY_MAP(CMyWnd, CNotifyPump)
//     SKINUI_ON_NOTIFY(L"click", OnAnyClick)                  // any control
//     SKINUI_ON_NOTIFY_CTRL(L"click", L"okbtn", OnOkClick)    // one control
//     SKINUI_ON_NOTIFY_PARAMS(L"timer", L"", OnTimerParams)   // (wParam, lParam)
//   SKINUI_END_NOTIFY_MAP()
#include <windows.h>

#include "Core/NotifyMsg.h"
#include "Utils/UIStringMap.h"

namespace SkinUI {

class CNotifyPump;

typedef void (CNotifyPump::*NotifyParamsFn)(WPARAM wParam, LPARAM lParam);
typedef void (CNotifyPump::*NotifyMsgFn)(TNotifyMsg& msg);

enum NotifySignature {
    NOTIFY_SIG_END = 0,     // ends a map
    NOTIFY_SIG_PARAMS = 1,  // handler takes the notification's wParam and lParam
    NOTIFY_SIG_MSG = 2,     // handler takes the notification
};

struct TNotifyMapEntry {
    const wchar_t* type;
    const wchar_t* controlName;  // empty: any control
    UINT signature;
    NotifyParamsFn paramsHandler;
    NotifyMsgFn msgHandler;
};

struct TNotifyMap {
    const TNotifyMap* (*getBaseMap)();
    const TNotifyMapEntry* entries;
};

class CNotifyPump {
public:
    CNotifyPump();
    virtual ~CNotifyPump() = default;
    CNotifyPump(const CNotifyPump&) = delete;
    CNotifyPump& operator=(const CNotifyPump&) = delete;

    // Registers the object that handles notifications of a virtual window
    // (not owned).
    bool AddVirtualWnd(const wchar_t* name, CNotifyPump* pump);
    bool RemoveVirtualWnd(const wchar_t* name);

    // True when a map entry handled the notification.
    bool NotifyPump(TNotifyMsg& msg);
    bool LoopDispatch(TNotifyMsg& msg);
    // The entry for the sender's name, else the last any-control entry of the
    // type, else null.
    static const TNotifyMapEntry* FindMessageEntry(const TNotifyMapEntry* entries, const TNotifyMsg& msg);

    virtual const TNotifyMap* GetMessageMap() const { return GetThisMessageMap(); }
    static const TNotifyMap* GetThisMessageMap();

private:
    CUIStringMap m_mVirtualWnd;
};

} // namespace SkinUI

#define SKINUI_DECLARE_NOTIFY_MAP()                               \
public:                                                           \
    static const ::SkinUI::TNotifyMap* GetThisMessageMap();      \
    const ::SkinUI::TNotifyMap* GetMessageMap() const override;

#define SKINUI_BEGIN_NOTIFY_MAP(theClass, baseClass)                                                   \
    const ::SkinUI::TNotifyMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }        \
    const ::SkinUI::TNotifyMap* theClass::GetThisMessageMap()                                          \
    {                                                                                                  \
        typedef theClass ThisClass;                                                                    \
        typedef baseClass BaseClass;                                                                   \
        static const ::SkinUI::TNotifyMapEntry entries[] = {

#define SKINUI_ON_NOTIFY_CTRL(type, name, fn) \
    {type, name, ::SkinUI::NOTIFY_SIG_MSG, nullptr, static_cast<::SkinUI::NotifyMsgFn>(&ThisClass::fn)},

#define SKINUI_ON_NOTIFY(type, fn) SKINUI_ON_NOTIFY_CTRL(type, L"", fn)

#define SKINUI_ON_NOTIFY_PARAMS(type, name, fn) \
    {type, name, ::SkinUI::NOTIFY_SIG_PARAMS, static_cast<::SkinUI::NotifyParamsFn>(&ThisClass::fn), nullptr},

#define SKINUI_END_NOTIFY_MAP()                                                   \
    {nullptr, nullptr, ::SkinUI::NOTIFY_SIG_END, nullptr, nullptr}                \
    }                                                                             \
    ;                                                                             \
    static const ::SkinUI::TNotifyMap map = {&BaseClass::GetThisMessageMap, entries}; \
    return &map;                                                                  \
    }

#pragma once
// The small interfaces through which windows take part in a paint manager's
// work: receiving notifications, filtering window messages and translating
// accelerators.
#include <windows.h>

namespace SkinUI {

struct TNotifyMsg;

class INotifyUI {
public:
    virtual void Notify(TNotifyMsg& msg) = 0;

protected:
    ~INotifyUI() = default;
};

class IMessageFilterUI {
public:
    // Sets `handled` when the message must go no further; the result is then
    // the window procedure's answer.
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

class ITranslateAccelerator {
public:
    // S_OK when the message was consumed.
    virtual LRESULT TranslateAccelerator(MSG* pMsg) = 0;

protected:
    ~ITranslateAccelerator() = default;
};

} // namespace SkinUI

#pragma once
// The choice of a tray-menu row on its way to the main window. The menu
// queues "itemclick" on the main window's paint manager and closes at once;
// its window, and the row with it, may be destroyed before that manager
// delivers its queue. The queued notification therefore names a control of
// this object's own, named like the row, and this object stays a notifier of
// that manager until the notification has passed every notifier before it;
// then it removes and deletes itself.
#include "Core/ControlUI.h"
#include "Core/NotifyMsg.h"
#include "Core/PaintManagerUI.h"
#include "Core/UIInterfaces.h"

class CTrayMenuChoice final : public SkinUI::INotifyUI {
public:
    // Queues `msg` on `manager` with a stand-in sender named `rowName`, and
    // wakes the manager's window so that the queue goes out soon.
    static void Queue(SkinUI::CPaintManagerUI& manager, const SkinUI::TNotifyMsg& msg, const wchar_t* rowName);

    void Notify(SkinUI::TNotifyMsg& msg) override;

private:
    CTrayMenuChoice(SkinUI::CPaintManagerUI& manager, const wchar_t* rowName);
    ~CTrayMenuChoice() = default;

    SkinUI::CPaintManagerUI& m_manager;
    SkinUI::CControlUI m_sender;
};

#pragma once
// The controls that notifications waiting in a paint manager's queue name,
// by id, and the senders of notifications a worker thread hands to the
// window's thread. Such a notification may outlive what it names (its
// sender, the control its lParam names): it holds ids, looked up here when
// it goes out, and a control that has ended meanwhile is found as none. A
// control is entered when a notification first names it and leaves as it
// ends (CControlUI::TeardownOnce). Notifications come from any thread.
namespace SkinUI {

class CControlUI;

class CQueuedControls {
public:
    // The control's id, the control entered; 0 for none.
    static unsigned long long Enter(CControlUI* control);
    // The control with the id, or null when it has ended (or for 0).
    static CControlUI* Find(unsigned long long id);
    // The control ends: it is not found any more.
    static void Leave(CControlUI* control);
};

} // namespace SkinUI

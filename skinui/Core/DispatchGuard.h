#pragma once
// What a dispatch learns about the objects it holds while it calls out. A
// guard on the stack watches one paint manager and, optionally, one
// control across such a call; a handler that destroys the window (the
// manager retires with it) or the control marks every guard of the thread
// that watches it. Freed memory is not the concern here: nothing is freed
// while a dispatch is in progress (DispatchScope.h). A guard says what has
// gone, so that a dispatch stops calling handlers of a window that is
// gone, and a loop decides what it does about the siblings removed
// meanwhile.
namespace SkinUI {

class CControlUI;
class CPaintManagerUI;

class CDispatchGuard {
public:
    explicit CDispatchGuard(CPaintManagerUI* manager, CControlUI* control = nullptr);
    ~CDispatchGuard();
    CDispatchGuard(const CDispatchGuard&) = delete;
    CDispatchGuard& operator=(const CDispatchGuard&) = delete;

    // The watched manager's window was destroyed (the manager retired), or
    // the manager itself was deleted, while the guard lived.
    bool ManagerGone() const { return m_bManagerGone; }
    // The watched manager was deleted: its memory is gone too (its owner
    // deleted it while a dispatch of it was in progress).
    bool ManagerDeleted() const { return m_bManagerDeleted; }
    // The watched control was destroyed (CControlUI::Destroy or deleted).
    bool ControlGone() const { return m_bControlGone; }
    bool AnyGone() const { return m_bManagerGone || m_bControlGone; }

    // A guard on this thread's stack watches the manager (code that holds it
    // across a call-out): it is not deleted yet when it can be helped.
    static bool Watches(const CPaintManagerUI* manager);

    // Called by the watched objects as they go.
    static void RetireManager(CPaintManagerUI* manager);
    static void ForgetManager(CPaintManagerUI* manager);
    static void ForgetControl(CControlUI* control);

private:
    CPaintManagerUI* m_pManager;
    CControlUI* m_pControl;
    bool m_bManagerGone;
    bool m_bManagerDeleted;
    bool m_bControlGone;
    CDispatchGuard* m_pNext;
};

} // namespace SkinUI

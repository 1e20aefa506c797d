#pragma once
// Dispatch code calls out to handlers (control delegates, the window's
// notifiers) that may destroy the sender control, the window, and the
// window's paint manager with it. A guard on the stack watches one paint
// manager and, optionally, one control across such a call: destroying either
// marks every guard of the thread that watches it, so the dispatcher can ask
// afterwards whether it may still touch them.
namespace SkinUI {

class CControlUI;
class CPaintManagerUI;

class CDispatchGuard {
public:
    explicit CDispatchGuard(CPaintManagerUI* manager, CControlUI* control = nullptr);
    ~CDispatchGuard();
    CDispatchGuard(const CDispatchGuard&) = delete;
    CDispatchGuard& operator=(const CDispatchGuard&) = delete;

    // The watched manager (or control) was destroyed while the guard lived.
    bool ManagerGone() const { return m_bManagerGone; }
    bool ControlGone() const { return m_bControlGone; }
    bool AnyGone() const { return m_bManagerGone || m_bControlGone; }

    // Called by the destructors of the watched objects.
    static void ForgetManager(CPaintManagerUI* manager);
    static void ForgetControl(CControlUI* control);

private:
    CPaintManagerUI* m_pManager;
    CControlUI* m_pControl;
    bool m_bManagerGone;
    bool m_bControlGone;
    CDispatchGuard* m_pNext;
};

} // namespace SkinUI

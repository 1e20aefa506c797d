// CPaintManagerUI: notifications, control timers, focus and tab order.
#include "Core/PaintManagerUI.h"

#include <new>

#include "Core/ControlUI.h"
#include "Core/DispatchGuard.h"
#include "Core/DispatchScope.h"
#include "Core/PaintManagerUIState.h"
#include "Core/QueuedControls.h"
#include "Core/UIThreadSink.h"

namespace SkinUI {

namespace {

// Number of distinct Win32 timer ids a window's control timers cycle through.
const UINT kTimerIdRange = 255;

// A synchronous notification carried over from another thread. The window
// and the sender are named by ids, looked up on the window's thread when the
// call runs there (the sender as a queued notification's is,
// QueuedControls.h): by then either may have gone, and another object may
// have been made at its address.
struct TCrossThreadNotify {
    unsigned long long manager;
    unsigned long long sender;
    TNotifyMsg* msg;
};

// The state of one walk for the next or previous tab stop.
struct TTabWalk {
    CControlUI* pFocus;
    CControlUI* pLast;
    bool bForward;
    bool bNextIsIt;
};

CControlUI* CALLBACK TabWalkProc(CControlUI* control, void* data)
{
    TTabWalk* walk = static_cast<TTabWalk*>(data);
    if (control == walk->pFocus) {
        if (walk->bForward) walk->bNextIsIt = true;
        return walk->bForward ? nullptr : walk->pLast;
    }
    if ((control->GetControlFlags() & UIFLAG_TABSTOP) == 0) return nullptr;
    walk->pLast = control;
    if (walk->bNextIsIt || !walk->pFocus) return control;
    return nullptr;
}

const UINT kTabWalkFlags = UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST;

} // namespace

void CPaintManagerUI::SendNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam, LPARAM lParam, bool async)
{
    TNotifyMsg msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(TNotifyMsg& msg, bool async)
{
    // A synchronous notification from a worker thread would run the window's
    // handlers beside the UI thread; carry it over and wait for it instead.
    if (!async && m_hThreadSink && GetCurrentThreadId() != m_dwPaintThread) {
        // The caller's sender stands until this call; its id is read now.
        TCrossThreadNotify call = {m_nId, CQueuedControls::Enter(msg.pSender), &msg};
        CUIThreadSink::SendCall(m_hThreadSink, DeliverNotifyOnUIThread, &call);
        return;
    }

    msg.ptMouse = m_ptLastMousePos;
    msg.dwTimestamp = GetTickCount();

    if (async) {
        Enqueue(msg, nullptr);
        return;
    }
    if (m_bUsedVirtualWnd && msg.pSender) msg.sVirtualWnd = msg.pSender->GetVirtualWnd();
    DeliverNotify(msg);
}

void CPaintManagerUI::DeliverNotifyOnUIThread(void* context)
{
    TCrossThreadNotify* call = static_cast<TCrossThreadNotify*>(context);
    // The window may have gone while the sender waited; a sender that went
    // is delivered as none, like a queued notification's.
    CPaintManagerUI* manager = nullptr;
    for (int i = 0; i < PaintManagers().GetSize() && !manager; ++i) {
        CPaintManagerUI* m = static_cast<CPaintManagerUI*>(PaintManagers().GetAt(i));
        if (m && m->m_nId == call->manager) manager = m;
    }
    if (!manager) return;
    call->msg->pSender = CQueuedControls::Find(call->sender);
    manager->SendNotify(*call->msg, false);
}

void CPaintManagerUI::QueueNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam, CControlUI* item)
{
    TNotifyMsg msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.wParam = wParam;
    msg.ptMouse = m_ptLastMousePos;
    msg.dwTimestamp = GetTickCount();
    Enqueue(msg, item);
}

void CPaintManagerUI::Enqueue(const TNotifyMsg& msg, CControlUI* item)
{
    // A queued notification goes out without a virtual-window name; the
    // sender's parents are not walked here, since a worker may queue it
    // while the UI thread changes the tree.
    TQueuedNotify* queued = new (std::nothrow) TQueuedNotify{msg, CQueuedControls::Enter(msg.pSender), 0};
    if (!queued) return;
    queued->msg.pSender = nullptr;
    queued->msg.sVirtualWnd.Empty();
    if (item) {
        queued->item = CQueuedControls::Enter(item);
        queued->msg.lParam = 0;
    }
    EnterCriticalSection(&m_lockAsyncNotify);
    const bool added = m_aAsyncNotify.Add(queued);
    LeaveCriticalSection(&m_lockAsyncNotify);
    if (!added) {
        delete queued;
        return;
    }
    // The window thread may sit idle in its message loop: wake it, so the
    // queue goes out now and not with some later message.
    if (m_hWndPaint && !m_bRetired && GetCurrentThreadId() != m_dwPaintThread) PostMessageW(m_hWndPaint, WM_NULL, 0, 0);
}

void CPaintManagerUI::DeliverNotify(TNotifyMsg& msg)
{
    // A window that has gone hears nothing more.
    if (m_bRetired) return;
    // The handlers are other code: what they destroy is freed after them. A
    // handler that destroyed the sender ends the notification at its own
    // delegates, and the notifiers after it see none; one that destroyed the
    // window ends it.
    CDispatchScope scope;
    CDispatchGuard guard(this, msg.pSender);
    // The sender's own delegates come first; all of them agreeing means the
    // notification is consumed there, unless only observers (the delegates
    // that start action groups) saw it. A sender that one of them destroyed
    // ends the notification too.
    if (msg.pSender && !msg.pSender->OnNotify.IsEmpty()) {
        const bool consumed = msg.pSender->OnNotify.InvokeNamed(&msg);
        if (guard.AnyGone() || (consumed && msg.pSender->OnNotify.HasConsumers())) return;
    }
    // A notifier may remove notifiers: the walk goes over a copy and skips
    // the ones no longer registered.
    const CUIPtrArray notifiers(m_aNotifiers);
    for (int i = 0; i < notifiers.GetSize(); ++i) {
        INotifyUI* notifier = static_cast<INotifyUI*>(notifiers.GetAt(i));
        if (m_aNotifiers.Find(notifier) < 0) continue;
        notifier->Notify(msg);
        if (guard.ManagerGone()) return;
        // The later notifiers see a destroyed sender as none.
        if (guard.ControlGone()) msg.pSender = nullptr;
    }
}

void CPaintManagerUI::DrainNotifyQueue()
{
    CDispatchGuard guard(this);
    for (;;) {
        EnterCriticalSection(&m_lockAsyncNotify);
        TQueuedNotify* queued = static_cast<TQueuedNotify*>(m_aAsyncNotify.GetAt(0));
        if (queued) m_aAsyncNotify.Remove(0);
        LeaveCriticalSection(&m_lockAsyncNotify);
        if (!queued) return;
        // What it names is looked up now: a control that ended meanwhile is none.
        queued->msg.pSender = CQueuedControls::Find(queued->sender);
        if (queued->item) queued->msg.lParam = reinterpret_cast<LPARAM>(CQueuedControls::Find(queued->item));
        DeliverNotify(queued->msg);
        delete queued;
        if (guard.ManagerGone()) return;
    }
}

UINT CPaintManagerUI::NextWin32TimerId()
{
    // Ids cycle through 0..254. An id still held by a timer of this window
    // (running, or killed and waiting to be re-armed) is passed over: taking
    // it would replace that timer in the system.
    for (UINT tries = 0; tries < kTimerIdRange; ++tries) {
        m_uTimerID = (m_uTimerID + 1) % kTimerIdRange;
        bool inUse = false;
        for (int i = 0; i < m_aTimers.GetSize() && !inUse; ++i) {
            const TTimerRecord* r = static_cast<TTimerRecord*>(m_aTimers.GetAt(i));
            inUse = r->hWnd == m_hWndPaint && r->uWinTimer == m_uTimerID;
        }
        if (!inUse) return m_uTimerID;
    }
    return kTimerIdRange;
}

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT localId, UINT elapse)
{
    if (!m_hWndPaint || !IsInTree(control)) return false;
    for (int i = 0; i < m_aTimers.GetSize(); ++i) {
        TTimerRecord* r = static_cast<TTimerRecord*>(m_aTimers.GetAt(i));
        if (r->pSender != control || r->hWnd != m_hWndPaint || r->nLocalID != localId) continue;
        if (!r->bKilled) return false;
        if (!::SetTimer(m_hWndPaint, r->uWinTimer, elapse, nullptr)) return false;
        r->bKilled = false;
        return true;
    }
    const UINT id = NextWin32TimerId();
    if (id >= kTimerIdRange) return false;
    if (!::SetTimer(m_hWndPaint, id, elapse, nullptr)) return false;
    TTimerRecord* record = new (std::nothrow) TTimerRecord{control, localId, m_hWndPaint, id, false};
    if (record && m_aTimers.Add(record)) return true;
    ::KillTimer(m_hWndPaint, id);
    delete record;
    return false;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT localId)
{
    for (int i = 0; i < m_aTimers.GetSize(); ++i) {
        TTimerRecord* r = static_cast<TTimerRecord*>(m_aTimers.GetAt(i));
        if (r->pSender != control || r->hWnd != m_hWndPaint || r->nLocalID != localId || r->bKilled) continue;
        if (IsWindow(m_hWndPaint)) ::KillTimer(r->hWnd, r->uWinTimer);
        r->bKilled = true;
        return true;
    }
    return false;
}

void CPaintManagerUI::KillControlTimers(CControlUI* control)
{
    for (int i = 0; i < m_aTimers.GetSize();) {
        TTimerRecord* r = static_cast<TTimerRecord*>(m_aTimers.GetAt(i));
        if (r->pSender != control || r->hWnd != m_hWndPaint) {
            ++i;
            continue;
        }
        if (!r->bKilled && IsWindow(m_hWndPaint)) ::KillTimer(r->hWnd, r->uWinTimer);
        delete r;
        m_aTimers.Remove(i);
    }
}

void CPaintManagerUI::RemoveAllTimers()
{
    for (int i = 0; i < m_aTimers.GetSize(); ++i) {
        TTimerRecord* r = static_cast<TTimerRecord*>(m_aTimers.GetAt(i));
        if (!r->bKilled && r->hWnd && IsWindow(r->hWnd)) ::KillTimer(r->hWnd, r->uWinTimer);
        delete r;
    }
    m_aTimers.Empty();
}

bool CPaintManagerUI::ClearFocus(CControlUI* next)
{
    if (!m_pFocus || m_bRetired) return true;
    CControlUI* losing = m_pFocus;
    m_pFocus = nullptr;
    CDispatchGuard guard(this, losing);
    TControlEvent event = NewEvent(UIEVT_KILLFOCUS, next);
    losing->Event(event);
    if (guard.ManagerGone()) return false;
    if (!guard.ControlGone()) SendNotify(losing, L"killfocus");
    return !guard.ManagerGone();
}

void CPaintManagerUI::SetFocus(CControlUI* control)
{
    // A window that has gone moves no focus.
    if (m_bRetired) return;
    CDispatchScope scope;
    CDispatchGuard guard(this, control);
    if (::GetFocus() != m_hWndPaint && control != m_pFocus && m_hWndPaint) ::SetFocus(m_hWndPaint);
    if (guard.AnyGone() || control == m_pFocus) return;
    if (!ClearFocus(control)) return;
    // A "killfocus" handler that chose the focus itself has the last word;
    // one that destroyed the control leaves no focus.
    if (m_pFocus || !control || guard.ControlGone()) return;
    // Only a control of this tree that has not ended holds the focus: the
    // field is a table its end leaves.
    if (!IsInTree(control) || !control->IsVisible() || !control->IsEnabled()) return;
    m_pFocus = control;
    TControlEvent event = NewEvent(UIEVT_SETFOCUS, control);
    control->Event(event);
    // The event's handlers may have moved the focus on, or destroyed it all.
    if (guard.AnyGone() || m_pFocus != control) return;
    SendNotify(control, L"setfocus");
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* control)
{
    if (m_bRetired) return;
    CDispatchScope scope;
    CDispatchGuard guard(this, control);
    if (m_hWndPaint) ::SetFocus(m_hWndPaint);
    if (!control || guard.AnyGone()) return;
    if (!ClearFocus(control) || guard.ControlGone() || m_pFocus) return;
    // Park the focus on the tab stop before the control, quietly; the next
    // paint's forward walk then lands on the control (or the stop after it).
    m_pFocus = FindTabStop(control, false);
    m_bFocusNeeded = true;
    if (m_pRoot && m_pRoot->IsVisible()) m_pRoot->NeedUpdate();
}

CControlUI* CPaintManagerUI::FindTabStop(CControlUI* focus, bool forward)
{
    if (!m_pRoot) return nullptr;
    TTabWalk walk = {focus, nullptr, forward, false};
    return m_pRoot->FindControl(TabWalkProc, &walk, kTabWalkFlags);
}

bool CPaintManagerUI::SetNextTabControl(bool forward)
{
    if (m_bUpdateNeeded && forward) {
        // The tree is about to be laid out; the paint moves the focus then.
        m_bFocusNeeded = true;
        if (m_hWndPaint && !m_bRetired) InvalidateRect(m_hWndPaint, nullptr, FALSE);
        return true;
    }
    CControlUI* found = nullptr;
    if (m_pRoot) {
        TTabWalk walk = {m_pFocus, nullptr, forward, false};
        found = m_pRoot->FindControl(TabWalkProc, &walk, kTabWalkFlags);
        // Past the last tab stop: forward wraps to the first, backward to the last.
        if (!found) found = forward ? FindTabStop(nullptr, true) : walk.pLast;
    }
    // Cleared first: the focus handlers may destroy this manager.
    m_bFocusNeeded = false;
    if (found) SetFocus(found);
    return true;
}

} // namespace SkinUI

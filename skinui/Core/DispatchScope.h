#pragma once
// How long the toolkit's objects live while it calls out.
//
// The toolkit calls other code all the time: notifiers and delegates
// (OnInit, OnDestroy, OnSize, OnEvent, OnNotify), the DoEvent and SetPos of
// controls that applications derive, message filters and accelerators,
// timer ticks, a window's HandleMessage, ActiveX and rich-text call-outs,
// and every Win32 call that sends a message to one of its windows. Any of
// it may destroy a control, a container, or the window with its paint
// manager, while toolkit code further down the stack still holds them. It
// may also have been entered from anywhere: a window procedure, a timer,
// or the program's own call (SetText, SetTransparent, Activate, Create...)
// made outside any message, whose call-out reaches a window procedure
// nested under it.
//
// So nothing the toolkit made is freed, and nothing a frame further down
// may read is cleared, on the way out of a call. What is destroyed is
// marked gone at once and keeps the fields its callers read, valid, until
// the thread's message loop frees it; a frame that finds the mark after a
// call-out (IsDestroyed, a CDispatchGuard, a retired manager, a window
// object without its window) stops, and one that reads on reads what was
// there:
//
// - A control that is destroyed (CControlUI::Destroy: Remove, RemoveAll,
//   the delayed clean-up, the end of a container or of a paint manager)
//   ends at once, as other code sees it: its OnDestroy handlers run, once;
//   it is out of its parent's list and of every table of its manager
//   (focus, hover, press, key, timers, names, post-paint, and what it
//   joined there: filters, accelerators, option groups); its delegate
//   lists are empty, so no handler of it is called again. It keeps its
//   manager and parent, its scroll bars, its text host, its hosted object
//   and site, its browser, its action records: all of them are freed by
//   the same deferral after it. A manager deleted by its owner before them
//   (its memory is the owner's) makes the controls that ended naming it
//   forget it.
// - What a control owns that lives a life of its own goes the same way,
//   never released or deleted in the control's end: a rich edit's text
//   host, an ActiveX object and its site, a web browser and its callbacks,
//   the effect player's Direct3D objects are handed to Defer; a window (a
//   combo's drop-down, an edit's native window) is destroyed and deletes
//   itself at its final message. That one waits on its own terms (below,
//   a modal loop may run it before the control is freed), so the control
//   stops naming such a window as it ends: the one field a frame tests for
//   null, as it does while no such window is open.
// - What a live object lets go of goes the same way: a scroll bar turned
//   off, a hosted object made anew, an action record bound to another
//   group with its timers, a group or property the script replaced (they
//   are shared by reference, ActionGroup.h). A frame that read the old one
//   before the call-out holds it; the field may name the new one or none.
// - Tables outlive nothing they name: a control leaves its manager's
//   tables at its end and whenever it moves to another manager or to none
//   (CControlUI::LeaveManager), and joins the ones that arm a timer only
//   once it is in a window's tree (CPaintManagerUI::IsInTree).
// - A window of the toolkit (CWindowWnd) that is destroyed has its paint
//   managers retired at once: they leave the process-wide list, dispatch
//   nothing more, call their window no more (its handle may name another
//   window soon) and every guard watching them says that they have gone.
//   The object keeps its handle (HasWindow says the window went) until its
//   final message (OnFinalMessage, where a window that owns itself deletes
//   itself, its paint manager and its tree), which waits.
//
// What waits is released by a message posted to the thread's sink
// (UIThreadSink.h): when the thread's message loop dispatches it with no
// dispatch in progress, everything goes, in order; then the only frames
// below are the loop's, so no toolkit frame can hold any of it, however
// the toolkit was entered. When a modal loop inside a dispatch (a message
// box, a popup run from a handler) dispatches it, only final messages go,
// of windows that nothing on the stack holds: none of the window's own
// messages is being handled, no CWindowWnd::Create of it is in progress
// (CDispatchScope::Holds), and no CDispatchGuard watches one of its paint
// managers; so a window that a modal loop waits for ends within the loop.
// Toolkit code that holds a paint manager across a call that may run a
// modal loop holds a guard on it.
//
// The toolkit code that calls out holds a CDispatchScope across its work;
// the scopes of a thread count its dispatches in progress, so a modal loop
// further up tells that it is nested. The sink's message is posted when
// the outermost scope ends with something waiting, and when a scope that
// holds a window ends while a final message waits.
//
// Per thread: handlers run on the thread that dispatched them. A thread
// whose message loop has ended frees nothing more (the process is ending).
#include <windows.h>

namespace SkinUI {

class CDispatchScope {
public:
    // `holds`: what the scope's frame holds for a ready test (Holds): the
    // window whose message it handles, the object a Create makes.
    explicit CDispatchScope(const void* holds = nullptr);
    ~CDispatchScope();
    CDispatchScope(const CDispatchScope&) = delete;
    CDispatchScope& operator=(const CDispatchScope&) = delete;

    // A scope on this thread's stack holds `object` (a window handle or an
    // object).
    static bool Holds(const void* object);

    typedef void (*TRelease)(void* object, void* context);
    // Runs release(object, context) at once when no dispatch is in
    // progress on this thread, else once the thread's message loop gets to
    // it with none in progress, after what was deferred before it. What a
    // release destroys is deferred behind it.
    static void Defer(TRelease release, void* object, void* context = nullptr);
    // The same, or earlier: in a modal loop nested in dispatches, once
    // ready(object, context) answers true.
    typedef bool (*TReady)(void* object, void* context);
    static void DeferUntil(TReady ready, TRelease release, void* object, void* context = nullptr);
    // Forgets what was deferred for `object` (an object that goes away by
    // other means first).
    static void Withdraw(void* object);

private:
    const void* m_pHolds;
    CDispatchScope* m_pNextHolder;
};

} // namespace SkinUI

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
// So nothing the toolkit made is freed on the way out of a call. What is
// destroyed waits for the thread's message loop:
//
// - A control that is destroyed (CControlUI::Destroy: Remove, RemoveAll,
//   the delayed clean-up, the end of a container or of a paint manager)
//   ends at once, as other code sees it: its OnDestroy handlers run, once;
//   it is out of its parent's list and its manager's tables (focus, hover,
//   press, key, timers, names, post-paint); its delegate lists are empty,
//   so no handler of it is called again; its manager and parent pointers
//   are cleared. Its memory stays as it is.
// - What a control owns that lives a life of its own goes the same way,
//   never released or deleted in the control's end: a rich edit's text
//   host, an ActiveX object and its site, the effect player's Direct3D
//   objects are handed to Defer; a window (a combo's drop-down, an edit's
//   native window) is destroyed and deletes itself at its final message.
// - A window of the toolkit (CWindowWnd) that is destroyed has its paint
//   managers retired at once: they leave the process-wide list, dispatch
//   nothing more, and every guard watching them says that they have gone.
//   Its final message (OnFinalMessage, where a window that owns itself
//   deletes itself, its paint manager and its tree) waits.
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

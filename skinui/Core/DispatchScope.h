#pragma once
// How long the toolkit's objects live while it calls out.
//
// The toolkit calls other code all the time: notifiers and delegates
// (OnInit, OnDestroy, OnSize, OnEvent, OnNotify), the DoEvent and SetPos of
// controls that applications derive, message filters and accelerators,
// timer ticks, a window's HandleMessage, ActiveX call-outs. Any of it may
// destroy a control, a container, or the window with its paint manager,
// while the toolkit code that made the call still holds them further down
// the stack. So nothing of the kind is freed while such a call is in
// progress on the thread:
//
// - The toolkit code that calls out holds a CDispatchScope across its work;
//   the scopes of a thread count its dispatches in progress.
// - A control that is destroyed meanwhile (CControlUI::Destroy: Remove,
//   RemoveAll, the delayed clean-up, the end of a container or of a paint
//   manager) ends at once, as other code sees it: its OnDestroy handlers
//   run, once; it is out of its parent's list and its manager's tables
//   (focus, hover, press, key, timers, names, post-paint, queued
//   notifications); its delegate lists are empty, so no handler of it is
//   called again; its manager and parent pointers are cleared. Its memory
//   stays as it is until it is deleted, when no dispatch is in progress.
// - A window of the toolkit (CWindowWnd) that is destroyed meanwhile has
//   its final message (OnFinalMessage, where a window that owns itself
//   deletes itself, its paint manager and its tree) held back the same way,
//   or less: it comes at the end of a window procedure (of any window)
//   once none of the window's own messages is being handled and no
//   CDispatchGuard on the stack watches one of its paint managers, which
//   is how the code that holds a manager across a call-out marks it. So a
//   window that a modal loop waits for (a message box, a popup shown from a
//   handler) ends within the loop. Its paint managers are retired at once:
//   they leave the process-wide list, dispatch nothing more, and every
//   guard watching them says that they have gone.
//
// So code further down the stack never reads freed memory, whatever a
// handler destroyed; a guard only tells it that what it holds has gone,
// and a loop decides what it does about the siblings removed meanwhile.
//
// When the held objects go: an entry scope (kEntry) frees them when it ends
// as the outermost dispatch of its thread. The entries are the places
// where the toolkit is entered from outside: the window procedures, the
// paint manager's message handling, and the operations an application
// calls to build and change a tree or to create a hosted object (Add,
// AddAt, Remove, RemoveAt, RemoveAll, SetItemIndex, ApplyAttributeList,
// EnableScrollBar, an ActiveX host's creation); a control removed with
// Remove is thus deleted before Remove returns. The destructors of a paint
// manager and of a control deleted by its owner (kDelete) free the
// controls they ended, but leave final messages waiting: the object around
// them may be a window that is going. A call-out scope (kCallOut) that ends
// as the outermost (a dispatch reached from an application's own code
// outside any entry) leaves everything to the thread's next message, so
// that no toolkit frame it cannot see is left holding freed memory.
//
// Per thread: handlers run on the thread that dispatched them.
#include <windows.h>

namespace SkinUI {

class CDispatchScope {
public:
    // kDelete: a destructor that ends controls (of a paint manager, a
    // container deleted by its owner); as an entry, but what waits for a
    // window (its final message) waits on.
    enum TKind { kCallOut, kEntry, kDelete };

    // `window`: the scope handles a message of that window.
    explicit CDispatchScope(TKind kind = kCallOut, HWND window = nullptr);
    ~CDispatchScope();
    CDispatchScope(const CDispatchScope&) = delete;
    CDispatchScope& operator=(const CDispatchScope&) = delete;

    // A dispatch is in progress on this thread.
    static bool InProgress();
    // A message of the window is being handled on this thread.
    static bool IsDispatching(HWND window);

    typedef void (*TRelease)(void* object, void* context);
    // Runs release(object, context) once no dispatch is in progress on this
    // thread: at once when none is, else as described above, after what was
    // deferred before it. What a release destroys is deferred behind it.
    static void Defer(TRelease release, void* object, void* context = nullptr);
    // The same, or earlier: at the end of an entry nested in other
    // dispatches, once ready(object, context) answers true.
    typedef bool (*TReady)(void* object, void* context);
    static void DeferUntil(TReady ready, TRelease release, void* object, void* context = nullptr);
    // Forgets what was deferred for `object` (an object that goes away by
    // other means first).
    static void Withdraw(void* object);

private:
    TKind m_kind;
    HWND m_hWnd;
    CDispatchScope* m_pNextWindow;
};

} // namespace SkinUI

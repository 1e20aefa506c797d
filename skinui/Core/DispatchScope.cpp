#include "Core/DispatchScope.h"

#include <new>

#include "Core/UIThreadSink.h"

namespace SkinUI {

namespace {

struct TDeferred {
    CDispatchScope::TReady ready;  // null: only when no dispatch is in progress
    CDispatchScope::TRelease release;
    void* object;
    void* context;
    TDeferred* next;
};

// The dispatches in progress on this thread, the scopes among them that
// dispatch a window's messages (innermost first), and what waits, oldest
// first. Handlers run on the thread that dispatched them, so none of it
// needs a lock.
thread_local int t_depth = 0;
thread_local CDispatchScope* t_windowScopes = nullptr;
thread_local TDeferred* t_first = nullptr;
thread_local TDeferred* t_last = nullptr;
// A message that frees what waits is on its way to this thread's sink.
thread_local bool t_freeingPosted = false;

// Takes `d` out of the list; `previous` is the record before it, or null.
void Unlink(TDeferred* d, TDeferred* previous)
{
    if (previous)
        previous->next = d->next;
    else
        t_first = d->next;
    if (t_last == d) t_last = previous;
}

// Which records a release walk takes.
enum TWhich {
    kAll,        // everything: no dispatch is in progress
    kReady,      // what may go while dispatches are in progress (ready says so)
    kPlainOnly,  // everything without a ready test (deletes, not final messages)
};

bool Takes(const TDeferred* d, TWhich which)
{
    switch (which) {
    case kAll: return true;
    case kReady: return d->ready && d->ready(d->object, d->context);
    case kPlainOnly: return !d->ready;
    }
    return false;
}

// Runs what waits, in order, as `which` says. The caller holds the depth
// above zero, so that what a release destroys queues behind it instead of
// being released from inside it. A release may defer more, or run a
// dispatch that releases records itself: the walk starts again from the
// front after each release.
void ReleaseDeferred(TWhich which)
{
    if (which == kAll) t_freeingPosted = false;
    for (;;) {
        TDeferred* previous = nullptr;
        TDeferred* d = t_first;
        while (d && !Takes(d, which)) {
            previous = d;
            d = d->next;
        }
        if (!d) return;
        Unlink(d, previous);
        d->release(d->object, d->context);
        delete d;
    }
}

// The posted message's call: an entry of its own, so what waits is freed
// when it ends (unless a dispatch is in progress then: a modal loop inside
// a handler; the outermost entry frees it later).
void ReleasePosted(void*) { CDispatchScope scope(CDispatchScope::kEntry); }

} // namespace

CDispatchScope::CDispatchScope(TKind kind, HWND window) : m_kind(kind), m_hWnd(window), m_pNextWindow(nullptr)
{
    ++t_depth;
    if (m_hWnd) {
        m_pNextWindow = t_windowScopes;
        t_windowScopes = this;
    }
}

CDispatchScope::~CDispatchScope()
{
    if (m_hWnd) {
        // Scopes end in reverse order of their start.
        for (CDispatchScope** link = &t_windowScopes; *link; link = &(*link)->m_pNextWindow) {
            if (*link == this) {
                *link = m_pNextWindow;
                break;
            }
        }
    }
    if (!t_first) {
        --t_depth;
        return;
    }
    if (t_depth > 1) {
        // An entry nested in other dispatches: what may go before they end
        // goes now (a window destroyed in a modal loop, say).
        if (m_kind == kEntry) ReleaseDeferred(kReady);
        --t_depth;
        return;
    }
    // The outermost dispatch ends with objects held back.
    if (m_kind == kEntry) {
        ReleaseDeferred(kAll);
    } else if (m_kind == kDelete) {
        // A destructor: the object around it may be a window whose final
        // message waits, half gone by now; only the controls go here.
        ReleaseDeferred(kPlainOnly);
    }
    if (t_first && m_kind != kEntry && !t_freeingPosted) {
        // What is left waits for the thread's next message: after a call-out
        // reached from code outside every entry (that code may still hold
        // what a handler destroyed), or a final message after a destructor.
        // (Still counted while the sink is made: its window procedure must
        // not free them from in here.)
        t_freeingPosted = CUIThreadSink::PostCall(CUIThreadSink::ForCurrentThread(), ReleasePosted, nullptr);
    }
    t_depth = 0;
}

bool CDispatchScope::InProgress() { return t_depth > 0; }

bool CDispatchScope::IsDispatching(HWND window)
{
    for (const CDispatchScope* s = t_windowScopes; s; s = s->m_pNextWindow)
        if (s->m_hWnd == window) return true;
    return false;
}

void CDispatchScope::Defer(TRelease release, void* object, void* context) { DeferUntil(nullptr, release, object, context); }

void CDispatchScope::DeferUntil(TReady ready, TRelease release, void* object, void* context)
{
    if (!release) return;
    if (t_depth == 0) {
        release(object, context);
        return;
    }
    TDeferred* d = new (std::nothrow) TDeferred{ready, release, object, context, nullptr};
    // Without memory for the record the object is never released: a leak
    // is the lesser harm than freeing what the stack may still hold.
    if (!d) return;
    if (t_last)
        t_last->next = d;
    else
        t_first = d;
    t_last = d;
}

void CDispatchScope::Withdraw(void* object)
{
    TDeferred* previous = nullptr;
    for (TDeferred* d = t_first; d;) {
        TDeferred* next = d->next;
        if (d->object == object) {
            Unlink(d, previous);
            delete d;
        } else {
            previous = d;
        }
        d = next;
    }
}

} // namespace SkinUI

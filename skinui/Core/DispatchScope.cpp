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
// hold something (innermost first), and what waits, oldest first, with the
// number of records among it that have a ready test. Handlers run on the
// thread that dispatched them, so none of it needs a lock.
thread_local int t_depth = 0;
thread_local CDispatchScope* t_holders = nullptr;
thread_local TDeferred* t_first = nullptr;
thread_local TDeferred* t_last = nullptr;
thread_local int t_readyWaiting = 0;
// The message that releases what waits is on its way to this thread's sink.
thread_local bool t_releasePosted = false;

// Takes `d` out of the list; `previous` is the record before it, or null.
void Unlink(TDeferred* d, TDeferred* previous)
{
    if (previous)
        previous->next = d->next;
    else
        t_first = d->next;
    if (t_last == d) t_last = previous;
    if (d->ready) --t_readyWaiting;
}

// Runs what waits, in order: everything when `all`, else the records whose
// ready test says they may go. The caller holds the depth above zero, so
// that what a release destroys queues behind it instead of being released
// from inside it. A release may defer more, or make other records ready:
// the walk starts again from the front after each release.
void ReleaseDeferred(bool all)
{
    for (;;) {
        TDeferred* previous = nullptr;
        TDeferred* d = t_first;
        while (d && !all && !(d->ready && d->ready(d->object, d->context))) {
            previous = d;
            d = d->next;
        }
        if (!d) return;
        Unlink(d, previous);
        d->release(d->object, d->context);
        delete d;
    }
}

// The posted message's call, under the sink's own scope: everything goes
// when that scope is the only dispatch (the thread's message loop
// dispatched it), else (a modal loop inside a dispatch) only what is ready.
// What is left then is posted for again by the scopes that end later.
void ReleasePosted(void*)
{
    t_releasePosted = false;
    ReleaseDeferred(t_depth == 1);
}

void PostRelease()
{
    // Set first: making the sink (a window) may dispatch messages sent
    // from other threads, whose scopes end here too.
    t_releasePosted = true;
    t_releasePosted = CUIThreadSink::PostCall(CUIThreadSink::ForCurrentThread(), ReleasePosted, nullptr);
}

} // namespace

CDispatchScope::CDispatchScope(const void* holds) : m_pHolds(holds), m_pNextHolder(nullptr)
{
    ++t_depth;
    if (m_pHolds) {
        m_pNextHolder = t_holders;
        t_holders = this;
    }
}

CDispatchScope::~CDispatchScope()
{
    if (m_pHolds) {
        // Scopes end in reverse order of their start.
        for (CDispatchScope** link = &t_holders; *link; link = &(*link)->m_pNextHolder) {
            if (*link == this) {
                *link = m_pNextHolder;
                break;
            }
        }
    }
    --t_depth;
    // The loop is asked to release what waits once the outermost dispatch
    // is over; and whenever a frame that held a window ends while a final
    // message waits, which may have made it ready for a modal loop further
    // up. Without a sink (no window can be made) what waits stays: a leak
    // is the lesser harm than freeing what the stack may still hold.
    if (t_first && !t_releasePosted && (t_depth == 0 || (m_pHolds && t_readyWaiting > 0))) PostRelease();
}


bool CDispatchScope::Holds(const void* object)
{
    for (const CDispatchScope* s = t_holders; s; s = s->m_pNextHolder)
        if (s->m_pHolds == object) return true;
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
    if (ready) ++t_readyWaiting;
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

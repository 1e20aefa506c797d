#pragma once
// A hidden message-only window per UI thread that runs calls handed to it
// from other threads, so that work meant for controls (animation ticks,
// notifications from worker threads) happens on the thread that owns them,
// and calls the thread posts to itself to run from its message loop (the
// release of what was destroyed, CDispatchScope).
#include <windows.h>

namespace SkinUI {

class CUIThreadSink {
public:
    typedef void (*Call)(void* context);

    // The calling thread's sink, made on first use; null when no window can
    // be made (no display).
    static HWND ForCurrentThread();
    // Runs call(context) on the sink's thread and waits until it has run.
    // On the sink's own thread it runs at once. False when the sink is gone.
    static bool SendCall(HWND sink, Call call, void* context);
    // Queues call(context) for the sink's thread. False when it could not be
    // queued; the call then never runs.
    static bool PostCall(HWND sink, Call call, void* context);

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};

} // namespace SkinUI

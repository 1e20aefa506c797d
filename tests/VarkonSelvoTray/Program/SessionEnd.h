#pragma once
// The end of the user's session as the system ends it: the window is asked
// (WM_QUERYENDSESSION), then told (WM_ENDSESSION), each message sent, on a
// thread of its own, since the answer may take the whole quit. The object
// waits for both answers when it goes.
#include <windows.h>

#include <thread>

class SessionEnd {
public:
    explicit SessionEnd(HWND window);
    ~SessionEnd();
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    std::thread m_thread;
};

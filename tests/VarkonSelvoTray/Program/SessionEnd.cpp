/*
 * Each send gives up after 30 s, so the destructor's join can block for about a minute.
 */
#include "SessionEnd.h"

SessionEnd::SessionEnd(HWND window)
    : m_thread([window] {
          DWORD_PTR answer = 0;
          SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &answer);
          SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &answer);
      })
{
}

SessionEnd::~SessionEnd() { m_thread.join(); }

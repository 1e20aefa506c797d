#pragma once
// CPPTController: the front of the slide-show automation for the main
// window. Its commands become tasks of the automation; its status thread
// reads the presentation state every 500 ms and, when a change holds for a
// confirming read 500 ms later, stores it and raises the changed flag that
// the main window polls.
//
// The main window reads the state only through GetStatus/TakeStatus, which
// copy the four values and the flag together under the state's lock, so a
// reading never mixes two stored states.
//
// The program creates one controller when remote control starts and keeps
// it; destroying one (tests do) stops the status thread, waits for it, and
// then deletes the automation it created.
#include "PPTAutomation.h"
#include "PPTClock.h"

#include <windows.h>

class CPowerPointMgr;

// One stored state of the presentation programs.
struct PPTStatus {
    bool bHavePPT = false;  // a presentation is open
    bool bIsOnPlay = false; // a slide show runs
    int iTotalPages = 0;    // slides of the active presentation
    int iCurPage = 0;       // the slide the show is on

    bool operator==(const PPTStatus& other) const
    {
        return bHavePPT == other.bHavePPT && bIsOnPlay == other.bIsOnPlay && iTotalPages == other.iTotalPages &&
               iCurPage == other.iCurPage;
    }
    bool operator!=(const PPTStatus& other) const { return !(*this == other); }
};

class CPPTController {
public:
    // State codes of GetState.
    enum { STATE_NO_PRESENTATION = 0, STATE_PRESENTATION_OPEN = 1, STATE_SHOW_RUNNING = 2 };

    CPPTController();
    // Drives `automation` and waits on `clock` instead of creating a
    // CPowerPointMgr and waiting in real time; both outlive the controller.
    CPPTController(IPPTAutomation& automation, IPPTClock& clock);
    CPPTController(const CPPTController&) = delete;
    CPPTController& operator=(const CPPTController&) = delete;
    ~CPPTController();

    // Creates the automation (when the controller makes its own) and starts
    // the status thread; true once both exist.
    bool Init();

    // Fire-and-forget commands ("rcplay", "rcnext", "rcprev", "rcstop").
    void StartShow();
    void NextPage();
    void PrevPage();
    void ExitShow();

    // 2 while a show runs, else 1 while a presentation is open, else 0.
    int GetState();
    // The same code for a stored state already taken.
    static int StateOf(const PPTStatus& status);
    // The last stored state.
    PPTStatus GetStatus();
    // The last stored state and whether it changed since the last take;
    // clears the changed flag in the same step.
    bool TakeStatus(PPTStatus& status);

    static DWORD WINAPI CheckStatusThread(LPVOID param);

private:
    void Post(unsigned task);
    void StatusLoop();
    // One reading of the four values; false when the controller stops.
    bool ReadStatus(PPTStatus& status, bool settleNewPresentation);

    CPowerPointMgr* m_pMgr = nullptr; // created by Init when no automation was given
    IPPTAutomation* m_pAutomation = nullptr;
    CPPTRealClock m_realClock;
    IPPTClock* m_pClock;
    bool m_bInit = false;
    CRITICAL_SECTION m_stateLock; // guards the stored state and the flag
    PPTStatus m_status;
    bool m_bChanged = false;
    HANDLE m_hStop = nullptr;
    HANDLE m_hStatusThread = nullptr;
};

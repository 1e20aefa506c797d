#pragma once
// CPowerPointMgr: the slide-show automation. It owns one driver per
// presentation program (PowerPoint is always tried before WPS) and the task
// thread on which every command runs, one at a time, in the order posted.
// A command goes to the first program with an active presentation (start)
// or a running show (every other command); one that finds none returns
// E_FAIL and changes nothing.
//
// Locks: the task queue has the task thread's own lock (posting only); the
// drivers share this object's lock (CLock), held by the task thread for a
// whole command and by the controller's status thread for each read.
//
// Before each command, a driver without an application (its program was
// not running, or its process ended since) is attached again, so a
// presentation program started anew is found by the next command.
//
// Destroying the manager ends the task thread: the tasks still queued are
// dropped, uninit runs on that thread and the destructor waits for it.
#include "PPTAutomation.h"
#include "PowerPointMgrImpl.h"
#include "TaskThread.h"

class CPowerPointMgr final : public CPowerPointMgrImpl::CPowerPointEventNotify, public IPPTAutomation {
public:
    // The drivers' lock; on entry it carries out the re-reads that events asked for.
    class CLock {
    public:
        explicit CLock(CPowerPointMgr& owner);
        ~CLock();
        CLock(const CLock&) = delete;
        CLock& operator=(const CLock&) = delete;

    private:
        CPowerPointMgr& m_owner;
    };

    // Builds both drivers and the task thread, and posts the init task.
    CPowerPointMgr();
    CPowerPointMgr(const CPowerPointMgr&) = delete;
    CPowerPointMgr& operator=(const CPowerPointMgr&) = delete;
    ~CPowerPointMgr();

    bool IsTaskThreadStarted() const { return m_taskThread.IsStarted(); }
    // Runs one task code (on the task thread); unknown codes are ignored.
    void OnTask(unsigned task);

    // The command bodies.
    HRESULT StartShow();
    HRESULT FirstPage();
    HRESULT PrevPage();
    HRESULT NextPage();
    HRESULT LastPage();
    HRESULT ExitShow();

    // IPPTAutomation
    void PostTask(unsigned task) override;
    bool HavePresentation() override;
    void ReadShowState(bool& onPlay, int& totalPages, int& curPage) override;

    CPowerPointMgrImpl& PowerPoint() { return m_powerPoint; }
    CPowerPointMgrImpl& Wps() { return m_wps; }

    // A driver's handled event; nothing to do with it.
    void OnPowerPointEvent(CPowerPointMgrImpl* driver, int eventId) override;

private:
    static void TaskProc(void* context, unsigned task);
    void InitTask();
    void UninitTask();
    void AttachMissing();
    // The first driver in a show is (optionally) raised and its view told `method`.
    HRESULT ShowCommand(const wchar_t* method, bool bringToFront);

    CPowerPointMgrImpl m_powerPoint;
    CPowerPointMgrImpl m_wps;
    CRITICAL_SECTION m_cs;
    HRESULT m_comInit = E_FAIL; // the task thread's CoInitializeEx
    CTaskThread m_taskThread;   // last: it starts when the rest exists
};

/*
 * Turns queued task codes into calls on two drivers that share one lock. PostTask queues a code,
 * the task thread passes it to OnTask, and a show command then takes CLock, attaches missing
 * programs and tries the drivers in fixed order until one qualifies. HavePresentation and
 * ReadShowState run on their caller's thread under the same lock, but attach nothing. Init goes
 * first in the queue because it enters COM for the task thread.
 */
#include "PowerPointMgr.h"

#include "PPTTask.h"
#include "PptLog.h"

CPowerPointMgr::CLock::CLock(CPowerPointMgr& owner) : m_owner(owner)
{
    EnterCriticalSection(&m_owner.m_cs);
    // Runs only once the lock is held, since the re-read replaces cached objects that the other
    // thread may be using.
    m_owner.m_powerPoint.ApplyPendingRefresh();
    m_owner.m_wps.ApplyPendingRefresh();
}

CPowerPointMgr::CLock::~CLock() { LeaveCriticalSection(&m_owner.m_cs); }

CPowerPointMgr::CPowerPointMgr()
    : m_powerPoint(CPowerPointMgrImpl::KIND_POWERPOINT, this), m_wps(CPowerPointMgrImpl::KIND_WPS, this),
      m_taskThread(TaskProc, this)
{
    // The lock must exist before the post, because the init task takes it.
    InitializeCriticalSection(&m_cs);
    PostTask(PPT_TASK_INIT);
}

CPowerPointMgr::~CPowerPointMgr()
{
    // The uninit task still takes the lock, so the thread has to end before the lock is deleted.
    m_taskThread.Stop(PPT_TASK_UNINIT);
    DeleteCriticalSection(&m_cs);
}

void CPowerPointMgr::TaskProc(void* context, unsigned task) { static_cast<CPowerPointMgr*>(context)->OnTask(task); }

void CPowerPointMgr::PostTask(unsigned task) { m_taskThread.Post(task); }

void CPowerPointMgr::OnTask(unsigned task)
{
    switch (task) {
    case PPT_TASK_INIT: InitTask(); break;
    case PPT_TASK_START_SHOW: StartShow(); break;
    case PPT_TASK_FIRST: FirstPage(); break;
    case PPT_TASK_PREVIOUS: PrevPage(); break;
    case PPT_TASK_NEXT: NextPage(); break;
    case PPT_TASK_LAST: LastPage(); break;
    case PPT_TASK_EXIT: ExitShow(); break;
    case PPT_TASK_UNINIT: UninitTask(); break;
    default: break;
    }
}

void CPowerPointMgr::InitTask()
{
    m_comInit = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(m_comInit))
        PPT_LOG(LOG_ERROR, L"CPowerPointMgr::InitTask call CoInitializeEx failed(0x%08lX)!",
                static_cast<unsigned long>(m_comInit));
    CLock lock(*this);
    m_powerPoint.Init();
    m_wps.Init();
}

void CPowerPointMgr::UninitTask()
{
    {
        // The inner scope lets go of the COM objects before CoUninitialize ends COM on this
        // thread.
        CLock lock(*this);
        m_powerPoint.Disconnect(true);
        m_wps.Disconnect(true);
    }
    // S_FALSE, meaning COM was already initialised here, also counts as success and needs its
    // matching CoUninitialize.
    if (SUCCEEDED(m_comInit)) CoUninitialize();
    m_comInit = E_FAIL;
}

void CPowerPointMgr::AttachMissing()
{
    // Expects the caller to hold the lock. A failed Init leaves the driver without an application,
    // and the loops then pass over it.
    if (!m_powerPoint.HasApplication()) m_powerPoint.Init();
    if (!m_wps.HasApplication()) m_wps.Init();
}

HRESULT CPowerPointMgr::StartShow()
{
    CLock lock(*this);
    AttachMissing();
    for (CPowerPointMgrImpl* driver : {&m_powerPoint, &m_wps}) {
        if (!driver->HasApplication()) continue;
        driver->ReleaseActivePresentation();
        driver->RefreshActivePresentation();
        // With PowerPoint open but empty and a presentation open in WPS, the first pass falls
        // through and WPS runs its show.
        if (driver->HasActivePresentation()) return driver->RunShow();
    }
    return E_FAIL;
}

HRESULT CPowerPointMgr::ShowCommand(const wchar_t* method, bool bringToFront)
{
    CLock lock(*this);
    AttachMissing();
    for (CPowerPointMgrImpl* driver : {&m_powerPoint, &m_wps}) {
        // This check re-reads the view, which the driver's ShowCommand then uses as it stands.
        if (!driver->IsInSlideShow()) continue;
        if (bringToFront) driver->BringShowToFront();
        return driver->ShowCommand(method);
    }
    return E_FAIL;
}

HRESULT CPowerPointMgr::FirstPage() { return ShowCommand(L"First", true); }
HRESULT CPowerPointMgr::PrevPage() { return ShowCommand(L"Previous", true); }
HRESULT CPowerPointMgr::NextPage() { return ShowCommand(L"Next", true); }
HRESULT CPowerPointMgr::LastPage() { return ShowCommand(L"Last", true); }
HRESULT CPowerPointMgr::ExitShow() { return ShowCommand(L"Exit", false); }

bool CPowerPointMgr::HavePresentation()
{
    CLock lock(*this);
    for (CPowerPointMgrImpl* driver : {&m_powerPoint, &m_wps}) {
        if (!driver->HasApplication()) continue;
        driver->RefreshActivePresentation();
        if (driver->HasActivePresentation()) return true;
    }
    return false;
}

void CPowerPointMgr::ReadShowState(bool& onPlay, int& totalPages, int& curPage)
{
    {
        // Each block takes the lock anew, so a command can run in between: a show that ends after
        // this block gives onPlay true with curPage 0.
        CLock lock(*this);
        onPlay = m_powerPoint.IsInSlideShow() || m_wps.IsInSlideShow();
    }
    {
        CLock lock(*this);
        totalPages = 0;
        for (CPowerPointMgrImpl* driver : {&m_powerPoint, &m_wps}) {
            if (!driver->HasApplication()) continue;
            driver->ReleaseActivePresentation();
            driver->RefreshActivePresentation();
            if (!driver->HasActivePresentation()) continue;
            // The first open presentation decides, even with 0 slides; the other program's count
            // is not added.
            totalPages = driver->GetSlideCount();
            break;
        }
    }
    {
        CLock lock(*this);
        curPage = 0;
        for (CPowerPointMgrImpl* driver : {&m_powerPoint, &m_wps}) {
            if (!driver->IsInSlideShow()) continue;
            curPage = driver->GetCurrentShowPosition();
            break;
        }
    }
}

void CPowerPointMgr::OnPowerPointEvent(CPowerPointMgrImpl*, int) {}

#include "Core/SkinTimerBase.h"

#include <map>

#include "Core/SkinTimerApi.h"
#include "Core/UIThreadSink.h"

namespace SkinUI {

namespace {

// Runs that are live now, by run id. A tick handed over to the UI thread
// carries only the run id, so a tick that arrives after its run ended (or
// after its timer was destroyed) finds nothing and is dropped.
class CRunTable {
public:
    CRunTable() { InitializeCriticalSection(&m_lock); }
    ~CRunTable() { DeleteCriticalSection(&m_lock); }

    UINT_PTR Add(CSkinTimerBase* timer)
    {
        EnterCriticalSection(&m_lock);
        const UINT_PTR id = ++m_lastId;
        m_runs[id] = timer;
        LeaveCriticalSection(&m_lock);
        return id;
    }
    void Remove(UINT_PTR id)
    {
        EnterCriticalSection(&m_lock);
        m_runs.erase(id);
        LeaveCriticalSection(&m_lock);
    }
    CSkinTimerBase* Find(UINT_PTR id)
    {
        EnterCriticalSection(&m_lock);
        auto it = m_runs.find(id);
        CSkinTimerBase* timer = it == m_runs.end() ? nullptr : it->second;
        LeaveCriticalSection(&m_lock);
        return timer;
    }

private:
    CRITICAL_SECTION m_lock;
    std::map<UINT_PTR, CSkinTimerBase*> m_runs;
    UINT_PTR m_lastId = 0;
};

CRunTable& Runs()
{
    static CRunTable table;
    return table;
}

UINT QueryResolution()
{
    TIMECAPS caps = {};
    if (SkinTimerApi().getDevCaps(&caps, sizeof(caps)) != TIMERR_NOERROR) return 0;
    const UINT minimum = caps.wPeriodMin ? caps.wPeriodMin : 1;
    return minimum < caps.wPeriodMax ? minimum : caps.wPeriodMax;
}

} // namespace

CSkinTimerBase::CSkinTimerBase(void* owner, const TMemberFn& handler, void* param, int interval, int total,
                               bool autostart, bool loop, bool reverse)
    : m_pOwner(owner), m_handler(handler), m_pParam(param), m_bAutoStart(autostart), m_bLoop(loop),
      m_bReverse(reverse), m_bBackward(false), m_iInterval(0), m_iTotal(0), m_iElapsed(0), m_uSystemTimer(0),
      m_uResolution(QueryResolution()), m_hWnd(nullptr), m_uWindowTimerId(0), m_lWindowParam(0),
      m_hSink(CUIThreadSink::ForCurrentThread()), m_runId(0), m_tickPending(0)
{
    SetTiming(interval, total);
}

CSkinTimerBase::CSkinTimerBase(const CSkinTimerBase& other)
    : m_pOwner(other.m_pOwner), m_handler(other.m_handler), m_pParam(other.m_pParam),
      m_bAutoStart(other.m_bAutoStart), m_bLoop(other.m_bLoop), m_bReverse(other.m_bReverse), m_bBackward(false),
      m_iInterval(0), m_iTotal(0), m_iElapsed(0), m_uSystemTimer(0), m_uResolution(other.m_uResolution),
      m_hWnd(other.m_hWnd), m_uWindowTimerId(other.m_uWindowTimerId), m_lWindowParam(other.m_lWindowParam),
      m_hSink(CUIThreadSink::ForCurrentThread()), m_runId(0), m_tickPending(0)
{
    SetTiming(other.m_iInterval, other.m_iTotal);
}

CSkinTimerBase::~CSkinTimerBase() { CSkinTimerBase::Stop(); }

void CSkinTimerBase::SetTiming(int interval, int total)
{
    m_iInterval = interval > 0 ? interval : 0;
    m_iElapsed = m_iInterval < total ? m_iInterval : total;
    m_iTotal = total == 0 ? 0 : (m_iInterval > total ? m_iInterval : total);
    m_bBackward = m_iInterval >= m_iTotal;
}

bool CSkinTimerBase::HasSameBinding(const CSkinTimerBase& other) const
{
    return m_pOwner == other.m_pOwner && m_handler == other.m_handler && m_pParam == other.m_pParam &&
           m_iInterval == other.m_iInterval && m_iTotal == other.m_iTotal && m_hWnd == other.m_hWnd &&
           m_uWindowTimerId == other.m_uWindowTimerId && m_lWindowParam == other.m_lWindowParam;
}

bool CSkinTimerBase::Start()
{
    if (m_uSystemTimer) Stop();
    if (!m_hSink) m_hSink = CUIThreadSink::ForCurrentThread();

    TSkinTimerApi& api = SkinTimerApi();
    // The period is begun per run and ended by the Stop of that run, so the
    // two calls always pair up.
    if (m_uResolution) api.beginPeriod(m_uResolution);
    m_runId = Runs().Add(this);
    m_tickPending = 0;
    // TIME_KILL_SYNCHRONOUS: timeKillEvent then waits for a callback that is
    // running, which is what keeps Stop (and the destructor) safe.
    const UINT id = m_hSink ? api.setEvent(static_cast<UINT>(m_iInterval), m_uResolution, SystemCallback,
                                           reinterpret_cast<DWORD_PTR>(this),
                                           TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS)
                            : 0;
    if (!id) {
        Runs().Remove(m_runId);
        m_runId = 0;
        if (m_uResolution) api.endPeriod(m_uResolution);
        m_pOwner = nullptr;
        m_handler = TMemberFn();
        return false;
    }
    m_uSystemTimer = id;
    return true;
}

bool CSkinTimerBase::StartWindowTimer(HWND hWnd, UINT id, LPARAM param, int interval, int total, bool autostart,
                                      bool loop, bool reverse)
{
    if (m_uSystemTimer) Stop();
    m_pOwner = nullptr;
    m_handler = TMemberFn();
    m_pParam = nullptr;
    SetTiming(interval, total);
    m_hWnd = hWnd;
    m_uWindowTimerId = id;
    m_lWindowParam = param;
    m_bAutoStart = autostart;
    m_bLoop = loop;
    m_bReverse = reverse;
    return Start();
}

void CSkinTimerBase::Stop()
{
    if (m_uSystemTimer) {
        TSkinTimerApi& api = SkinTimerApi();
        api.killEvent(m_uSystemTimer);
        if (m_uResolution) api.endPeriod(m_uResolution);
    }
    if (m_runId) Runs().Remove(m_runId);
    m_runId = 0;
    m_uSystemTimer = 0;
    m_iElapsed = m_iInterval;
}

// On the system's timer thread: hand the tick over and touch nothing else.
// The object is alive here because Stop kills the system timer synchronously
// before a timer can go away, and m_hSink and m_runId do not change while
// the system timer runs.
void CALLBACK CSkinTimerBase::SystemCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    CSkinTimerBase* timer = reinterpret_cast<CSkinTimerBase*>(user);
    if (!timer) return;
    if (InterlockedExchange(&timer->m_tickPending, 1) != 0) return;
    if (!CUIThreadSink::PostCall(timer->m_hSink, OnTickHandedOver, reinterpret_cast<void*>(timer->m_runId)))
        InterlockedExchange(&timer->m_tickPending, 0);
}

void CSkinTimerBase::OnTickHandedOver(void* runId)
{
    const UINT_PTR id = reinterpret_cast<UINT_PTR>(runId);
    if (CSkinTimerBase* timer = Runs().Find(id)) {
        InterlockedExchange(&timer->m_tickPending, 0);
        timer->Tick(id);
    }
}

void CSkinTimerBase::Tick(UINT_PTR runId)
{
    if (m_pOwner && !m_handler.IsNull() && m_pParam)
        OnOwnerTimer(this, m_pParam);
    else if (m_hWnd || m_uWindowTimerId)
        OnWindowTimer(this, m_hWnd, m_uWindowTimerId, m_lWindowParam);
    else
        OnTimer(this);
    // The handler may have stopped, restarted or destroyed this timer; then
    // this tick's run is over and `this` must not be touched.
    if (Runs().Find(runId) != this) return;
    Advance();
    if (IsDone()) Stop();
}

void CSkinTimerBase::Advance()
{
    if (m_iInterval >= m_iTotal) return;
    if (!m_bBackward) {
        if (m_iElapsed + m_iInterval > m_iTotal && m_iElapsed < m_iTotal) {
            m_iElapsed = m_iTotal;
        } else if (m_iElapsed >= m_iTotal && m_bReverse) {
            m_bBackward = true;
            m_iElapsed -= m_iInterval;
        } else {
            m_iElapsed += m_iInterval;
        }
    } else {
        if (m_iElapsed - m_iInterval < 0 && m_iElapsed > 0) {
            m_iElapsed = 0;
        } else if (m_iElapsed <= 0 && m_bReverse) {
            m_bBackward = false;
            m_iElapsed += m_iInterval;
        } else {
            m_iElapsed -= m_iInterval;
        }
    }
}

bool CSkinTimerBase::IsDone()
{
    if (m_iInterval >= m_iTotal) {
        m_iElapsed += m_iInterval;
        return false;
    }
    if (!m_bLoop) return m_bReverse ? m_iElapsed < 0 : m_iElapsed > m_iTotal;
    if (!m_bReverse) {
        if (m_iElapsed > m_iTotal) m_iElapsed = 0;
    } else if (m_iElapsed < 0) {
        m_iElapsed = m_iTotal;
    }
    return false;
}

} // namespace SkinUI

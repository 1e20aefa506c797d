// CDecodeBudget: counting what one image holds.
#include "Image/DecodeBudget.h"

#include <stdio.h>

namespace SkinUI {

namespace {

// Decoding runs on whichever thread loads the image; each has its own.
thread_local CDecodeBudget* t_current = nullptr;

} // namespace

CDecodeBudget::CDecodeBudget(uint64_t limit, uint64_t workLimit, TFreedMemory freed)
    : m_limit(limit), m_freed(freed), m_held(0), m_kept(0), m_peak(0), m_refused(0), m_heldWhenRefused(0),
      m_workLimit(workLimit), m_work(0), m_workRefused(false), m_allocationWork(0)
{
}

std::string WorkText(uint64_t work)
{
    char text[32];
    // One millisecond is 10,000,000 units of work, so 125,000,000 prints as "12.5 ms".
    snprintf(text, sizeof(text), "%.1f ms", static_cast<double>(work) / 1e7);
    return text;
}

bool CDecodeBudget::Charge(uint64_t bytes)
{
    // Comparing with what is left, instead of adding first, keeps a huge request from wrapping the
    // sum. Held plus kept therefore stays within the limit.
    if (bytes > Left()) {
        // Only the first refusal is recorded until ForgetRefusal; zero can mark "none" because a
        // charge of 0 bytes is never refused.
        if (m_refused == 0) {
            m_refused = bytes;
            m_heldWhenRefused = m_held + m_kept;
        }
        return false;
    }
    m_held += bytes;
    if (m_held + m_kept > m_peak) m_peak = m_held + m_kept;
    return true;
}

bool CDecodeBudget::Allocate(uint64_t bytes)
{
    if (!Charge(bytes)) return false;
    // Work is charged last because it cannot be given back, while the bytes can.
    if (m_allocationWork == 0 || ChargeWork(bytes, m_allocationWork)) return true;
    Release(bytes);
    return false;
}

void CDecodeBudget::Release(uint64_t bytes) { m_held -= bytes <= m_held ? bytes : m_held; }

void CDecodeBudget::Free(uint64_t bytes)
{
    // Freeing more than is held stops at zero instead of wrapping.
    const uint64_t freed = bytes <= m_held ? bytes : m_held;
    m_held -= freed;
    if (m_freed == FREED_KEPT) m_kept += freed;
}

CDecodeBudget* CDecodeBudget::Current() { return t_current; }

CDecodeBudget::CScope::CScope(CDecodeBudget& budget) : m_previous(t_current) { t_current = &budget; }

// Scopes must end in reverse order of their making, or a stale budget becomes current.
CDecodeBudget::CScope::~CScope() { t_current = m_previous; }

CDecodeBudget::CCharge::CCharge(CDecodeBudget& budget, uint64_t bytes)
    : m_budget(budget), m_bytes(bytes), m_held(budget.Charge(bytes))
{
}

CDecodeBudget::CCharge::~CCharge()
{
    if (m_held) m_budget.Release(m_bytes);
}

} // namespace SkinUI

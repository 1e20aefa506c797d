/*
 * Runs another element as a call, with Enter and Leave around both its first match and its
 * retries. The start position is pushed above the target's own entries, so TryNext pops it first
 * and re-enters with the same start. Without a target nothing is pushed, so TryNext must return
 * before it pops.
 */
#include "DelegateElxT.h"

#include "MatchContext.h"

template <class CHART>
CDelegateElxT<CHART>::CDelegateElxT(int number) : m_pelx(nullptr), m_ndata(number)
{
}

template <class CHART>
int CDelegateElxT<CHART>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    if (!m_pelx)
        return 1;
    CMatchContext::CDepth depth(context);
    const int start = context.m_nCurrentPos;
    if (!context.CanEnter(m_pelx, start) || !context.Enter(m_pelx, start))
        return 0;
    const int matched = m_pelx->TryMatch(context);
    // Leave comes before the result test so that a failed match also ends the call.
    context.Leave();
    if (!matched)
        return 0;
    return context.Push(start) ? 1 : 0;
}

template <class CHART>
int CDelegateElxT<CHART>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted || !m_pelx)
        return 0;
    CMatchContext::CDepth depth(context);
    const int start = context.Pop();
    if (!context.Enter(m_pelx, start))
        return 0;
    const int matched = m_pelx->TryNext(context);
    context.Leave();
    if (!matched)
        return 0;
    return context.Push(start) ? 1 : 0;
}

template class CDelegateElxT<wchar_t>;
template class CDelegateElxT<char16_t>;

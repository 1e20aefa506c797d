/*
 * Matches an element as an atomic group: once it has succeeded, its backtracking records are
 * dropped and it is not asked for another match.
 */
#include "IndependentElxT.h"

#include "MatchContext.h"

template <int x>
CIndependentElxT<x>::CIndependentElxT(ElxInterface* element) : m_pelx(element)
{
}

template <int x>
int CIndependentElxT<x>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    const int stackSize = context.StackSize();
    const int captureSize = context.CaptureStackSize();
    const int start = context.m_nCurrentPos;
    if (!m_pelx->TryMatch(context))
        return 0;
    context.RestoreStack(stackSize);
    // TryNext pops these two in reverse order.
    context.Push(start);
    return context.Push(captureSize) ? 1 : 0;
}

template <int x>
int CIndependentElxT<x>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    const int captureSize = context.Pop();
    const int start = context.Pop();
    // Undoes the captures and the position, then reports no alternative: (?>a+) that took "aa"
    // never gives one "a" back.
    context.RestoreCaptures(captureSize);
    context.m_nCurrentPos = start;
    return 0;
}

template class CIndependentElxT<0>;

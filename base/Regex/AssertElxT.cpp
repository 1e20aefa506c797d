/*
 * Runs the inner element as a trial, then puts the position and the backtracking stack back, so
 * the inner element is never resumed for a second match.
 */
#include "AssertElxT.h"

#include "MatchContext.h"

template <int x>
CAssertElxT<x>::CAssertElxT(ElxInterface* element, int positive) : m_pelx(element), m_byes(positive)
{
}

template <int x>
int CAssertElxT<x>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    const int stackSize = context.StackSize();
    const int captureSize = context.CaptureStackSize();
    const int start = context.m_nCurrentPos;

    const bool matched = m_pelx->TryMatch(context) != 0;
    context.RestoreStack(stackSize);
    context.m_nCurrentPos = start;
    // A failed assertion also drops the captures its trial made.
    if (context.m_bAborted || matched != (m_byes != 0)) {
        context.RestoreCaptures(captureSize);
        return 0;
    }
    // The earlier capture count is stored so that TryNext can remove captures kept by a successful
    // assertion.
    return context.Push(captureSize) ? 1 : 0;
}

template <int x>
int CAssertElxT<x>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    context.RestoreCaptures(context.Pop());
    return 0;
}

template class CAssertElxT<0>;

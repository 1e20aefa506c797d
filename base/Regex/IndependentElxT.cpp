/*
 * Matches its element once and then drops the ways back into it, keeping just the start position
 * and the capture size. TryNext uses those two to undo the whole match and answers 0.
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
    // Both sizes must be taken before the element pushes anything.
    const int stackSize = context.StackSize();
    const int captureSize = context.CaptureStackSize();
    const int start = context.m_nCurrentPos;
    if (!m_pelx->TryMatch(context))
        return 0;
    return context.CommitAtomic(stackSize, captureSize, start);
}

template <int x>
int CIndependentElxT<x>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    return context.UndoAtomic();
}

template class CIndependentElxT<0>;

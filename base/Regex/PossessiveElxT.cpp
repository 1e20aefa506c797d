/*
 * Runs the greedy repeat and commits its result as one unit, so backtracking undoes the repeat as
 * a whole: a++a cannot match "aa".
 */
#include "PossessiveElxT.h"

#include "MatchContext.h"

template <int x>
CPossessiveElxT<x>::CPossessiveElxT(ElxInterface* element, int minimum, int extra)
    : CGreedyElxT<x>(element, minimum, extra)
{
}

template <int x>
int CPossessiveElxT<x>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    // Both stack sizes and the start must be read before the greedy match changes them, as
    // CommitAtomic needs the state before it.
    const int stackSize = context.StackSize();
    const int captureSize = context.CaptureStackSize();
    const int start = context.m_nCurrentPos;
    if (!CGreedyElxT<x>::TryMatch(context))
        return 0;
    return context.CommitAtomic(stackSize, captureSize, start);
}

template <int x>
int CPossessiveElxT<x>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    return context.UndoAtomic();
}

template class CPossessiveElxT<0>;

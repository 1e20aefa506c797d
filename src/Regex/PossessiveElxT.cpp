/*
 * Repeats an element greedily through CGreedyElxT, then rules out giving repetitions back by
 * cutting the stack to its size before the match.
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
    const int stackSize = context.StackSize();
    const int captureSize = context.CaptureStackSize();
    const int start = context.m_nCurrentPos;
    if (!CGreedyElxT<x>::TryMatch(context))
        return 0;
    context.RestoreStack(stackSize);
    // The start and the old capture size replace the dropped records; TryNext pops them in reverse
    // order.
    context.Push(start);
    return context.Push(captureSize) ? 1 : 0;
}

template <int x>
int CPossessiveElxT<x>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    const int captureSize = context.Pop();
    const int start = context.Pop();
    // Rewinds and fails: a++a finds nothing in "aa", since a++ keeps both letters.
    context.RestoreCaptures(captureSize);
    context.m_nCurrentPos = start;
    return 0;
}

template class CPossessiveElxT<0>;

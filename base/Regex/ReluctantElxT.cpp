/*
 * Repeats an element as few times as possible beyond a fixed count. TryMatch leaves the count 0
 * above the fixed part's state; TryNext pops the count, adds an iteration or backs into one, and
 * pushes the new count. Below the count, each extra iteration leaves what the element pushed, then
 * its start position.
 */
#include "ReluctantElxT.h"

#include "MatchContext.h"

template <int x>
CReluctantElxT<x>::CReluctantElxT(ElxInterface* element, int minimum, int extra)
    : CRepeatElxT<x>(element, minimum), m_nvart(extra)
{
}

template <int x>
bool CReluctantElxT<x>::NextMovingWay(CMatchContext& context, int start) const
{
    while (this->m_pelx->TryNext(context)) {
        if (context.m_nCurrentPos != start)
            return true;
    }
    return false;
}

template <int x>
int CReluctantElxT<x>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    if (!this->MatchFixed(context))
        return 0;
    return context.Push(0) ? 1 : 0;
}

template <int x>
int CReluctantElxT<x>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    int done = context.Pop();
    // A count outside 0 to m_nvart cannot come from this class's own pushes, so the whole match is
    // aborted.
    if (done < 0 || done > m_nvart) {
        context.Abort();
        return 0;
    }

    // One more iteration.
    if (done < m_nvart) {
        const int start = context.m_nCurrentPos;
        if (this->m_pelx->TryMatch(context) && (context.m_nCurrentPos != start || NextMovingWay(context, start))) {
            context.Push(start);
            return context.Push(done + 1) ? 1 : 0;
        }
        if (context.m_bAborted)
            return 0;
    }

    // Another way for the iterations there are, the latest first.
    while (done > 0) {
        // With done at 2, popping the second iteration's start uncovers the element's state for
        // NextMovingWay; if no way moves, the first iteration's start comes next.
        const int start = context.Pop();
        if (NextMovingWay(context, start)) {
            context.Push(start);
            return context.Push(done) ? 1 : 0;
        }
        if (context.m_bAborted)
            return 0;
        --done;
    }

    if (!this->MatchNextFixed(context))
        return 0;
    return context.Push(0) ? 1 : 0;
}

template class CReluctantElxT<0>;

/*
 * Repeats an element as often as it will match, then gives iterations back on request. TryMatch
 * runs the fixed part first and MatchVart adds the optional iterations. TryNext pops the count
 * that MatchVart left on top and works down from there, reaching the fixed part only at count 0.
 */
#include "GreedyElxT.h"

#include "MatchContext.h"

template <int x>
CGreedyElxT<x>::CGreedyElxT(ElxInterface* element, int minimum, int extra)
    : CRepeatElxT<x>(element, minimum), m_nvart(extra)
{
}

template <int x>
void CGreedyElxT<x>::MatchVart(CMatchContext& context, int done) const
{
    while (done < m_nvart) {
        const int start = context.m_nCurrentPos;
        if (!this->m_pelx->TryMatch(context))
            break;
        // An iteration that matched nothing is asked for another way until it moves.
        bool moved = context.m_nCurrentPos != start;
        while (!moved && this->m_pelx->TryNext(context))
            moved = context.m_nCurrentPos != start;
        // The element has run out of ways here, so neither a start nor a count is recorded for it.
        if (!moved)
            break;
        // Above whatever the elements push themselves, a* on "aa" leaves the starts 0 and 1 and
        // then the count 2.
        if (!context.Push(start))
            return;
        ++done;
    }
    context.Push(done);
}

template <int x>
int CGreedyElxT<x>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    if (!this->MatchFixed(context))
        return 0;
    MatchVart(context, 0);
    return context.m_bAborted ? 0 : 1;
}

template <int x>
int CGreedyElxT<x>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    const int done = context.Pop();
    if (done < 0 || done > m_nvart) {
        context.Abort();
        return 0;
    }
    // The start lies above the iteration's own state, so it has to come off before the element can
    // pop.
    if (done > 0) {
        const int start = context.Pop();
        while (this->m_pelx->TryNext(context)) {
            if (context.m_nCurrentPos != start) {
                context.Push(start);
                MatchVart(context, done);
                return context.m_bAborted ? 0 : 1;
            }
        }
        // The last iteration has undone itself: one fewer.
        context.Push(done - 1);
        return context.m_bAborted ? 0 : 1;
    }
    if (!this->MatchNextFixed(context))
        return 0;
    MatchVart(context, 0);
    return context.m_bAborted ? 0 : 1;
}

template class CGreedyElxT<0>;

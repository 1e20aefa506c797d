/*
 * Matches an element a fixed number of times, with one loop serving both first matches and
 * retries. TryMatch enters ResumeFixed with no iterations done, TryNext with all of them done and
 * backtracking on. The element's TryNext must therefore find its latest iteration's state on top
 * of the stack.
 */
#include "RepeatElxT.h"

#include "MatchContext.h"

template <int x>
CRepeatElxT<x>::CRepeatElxT(ElxInterface* element, int count) : m_pelx(element), m_nfixed(count)
{
}

template <int x>
int CRepeatElxT<x>::ResumeFixed(CMatchContext& context, int done, bool backtrack) const
{
    for (;;) {
        if (backtrack) {
            // With m_nfixed at 3, if the third iteration has no other way but the second has, done
            // becomes 2 and the third is matched afresh.
            do {
                if (done == 0)
                    return 0;
                --done;
            } while (!m_pelx->TryNext(context));
            ++done;
        }
        while (done < m_nfixed && m_pelx->TryMatch(context))
            ++done;
        if (done >= m_nfixed)
            return context.m_bAborted ? 0 : 1;
        backtrack = true;
    }
}

template <int x>
int CRepeatElxT<x>::MatchFixed(CMatchContext& context) const
{
    return ResumeFixed(context, 0, false);
}

template <int x>
int CRepeatElxT<x>::MatchNextFixed(CMatchContext& context) const
{
    // A negative count would step past the done == 0 stop.
    if (m_nfixed <= 0)
        return 0;
    return ResumeFixed(context, m_nfixed, true);
}

template <int x>
int CRepeatElxT<x>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    return MatchFixed(context);
}

template <int x>
int CRepeatElxT<x>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    return MatchNextFixed(context);
}

template class CRepeatElxT<0>;

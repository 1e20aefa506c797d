/*
 * Runs a sequence of elements as one, with Resume doing the work for both entry points: TryMatch
 * enters at step 0 going forward, TryNext enters past the last step going back. An empty list
 * matches once and has no further way.
 */
#include "ListElxT.h"

#include "MatchContext.h"

template <int x>
CListElxT<x>::CListElxT(int righttoleft) : m_brighttoleft(righttoleft)
{
}

template <int x>
const ElxInterface* CListElxT<x>::Step(int k) const
{
    return m_elxlist[m_brighttoleft ? m_elxlist.GetSize() - 1 - k : k];
}

template <int x>
int CListElxT<x>::Resume(CMatchContext& context, int done, bool backtrack) const
{
    const int n = m_elxlist.GetSize();
    for (;;) {
        if (backtrack) {
            // If step 2 failed, step 1 and then step 0 are asked. Should step 0 find another way,
            // done becomes 1 and step 1 is matched afresh.
            do {
                if (done == 0)
                    return 0;
                --done;
            } while (!Step(done)->TryNext(context));
            ++done;
        }
        while (done < n && Step(done)->TryMatch(context))
            ++done;
        if (done == n)
            return context.m_bAborted ? 0 : 1;
        backtrack = true;
    }
}

template <int x>
int CListElxT<x>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    return Resume(context, 0, false);
}

template <int x>
int CListElxT<x>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    return Resume(context, m_elxlist.GetSize(), true);
}

template class CListElxT<0>;

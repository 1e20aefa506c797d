/*
 * Tries the alternatives in order and leaves the index of the matching one on the backtracking
 * stack, above anything that alternative pushed. TryNext must therefore pop the index before it
 * asks the same alternative for another match.
 */
#include "AlternativeElxT.h"

#include "MatchContext.h"

template <int x>
int CAlternativeElxT<x>::MatchFrom(CMatchContext& context, int first) const
{
    for (int i = first; i < m_elxlist.GetSize(); ++i) {
        if (m_elxlist[i]->TryMatch(context))
            return context.Push(i) ? 1 : 0;
        if (context.m_bAborted)
            return 0;
    }
    return 0;
}

template <int x>
int CAlternativeElxT<x>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    // An empty list matches without pushing anything, which is why TryNext returns before its Pop
    // in that case.
    if (m_elxlist.GetSize() == 0)
        return 1;
    CMatchContext::CDepth depth(context);
    return MatchFrom(context, 0);
}

template <int x>
int CAlternativeElxT<x>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted || m_elxlist.GetSize() == 0)
        return 0;
    CMatchContext::CDepth depth(context);
    const int index = context.Pop();
    if (index < 0 || index >= m_elxlist.GetSize()) {
        context.Abort();
        return 0;
    }
    if (m_elxlist[index]->TryNext(context))
        return context.Push(index) ? 1 : 0;
    // With index 1 popped in a|b|c, b has no further match, so the search goes on with c.
    return MatchFrom(context, index + 1);
}

template class CAlternativeElxT<0>;

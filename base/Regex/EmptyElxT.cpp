/*
 * Succeeds at the current position without consuming or pushing anything, so TryNext has nothing
 * to undo.
 */
#include "EmptyElxT.h"

#include "MatchContext.h"

template <int x>
int CEmptyElxT<x>::TryMatch(CMatchContext& context) const
{
    return context.m_bAborted ? 0 : 1;
}

template <int x>
int CEmptyElxT<x>::TryNext(CMatchContext&) const
{
    return 0;
}

template class CEmptyElxT<0>;

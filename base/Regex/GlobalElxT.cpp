/*
 * Compares two positions and pushes no state, so TryNext has nothing to undo and answers 0.
 */
#include "GlobalElxT.h"

#include "MatchContext.h"

template <int x>
int CGlobalElxT<x>::TryMatch(CMatchContext& context) const
{
    return !context.m_bAborted && context.m_nCurrentPos == context.m_nBeginPos;
}

template <int x>
int CGlobalElxT<x>::TryNext(CMatchContext&) const
{
    return 0;
}

template class CGlobalElxT<0>;

#pragma once
// x*+, x++, x?+, x{n,m}+: matches as the greedy repeat, then forgets every
// other way it had, so nothing after it can make it give anything back.
#include "GreedyElxT.h"

template <int x>
class CPossessiveElxT : public CGreedyElxT<x> {
public:
    CPossessiveElxT(ElxInterface* element, int minimum, int extra);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;
};

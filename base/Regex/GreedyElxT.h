#pragma once
// x*, x+, x?, x{n,m}: the fixed part (the minimum) first, then as many further
// iterations as will match, each of which must move the position. Backing
// off gives up the last further iteration's ways one at a time; when an
// iteration finds another way, further iterations are tried after it again,
// so (?:a|ab)*c finds "abac".
#include "RepeatElxT.h"

template <int x>
class CGreedyElxT : public CRepeatElxT<x> {
public:
    CGreedyElxT(ElxInterface* element, int minimum, int extra);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    int m_nvart; // maximum - minimum

protected:
    // Adds further iterations to the `done` there are; leaves on the stack the
    // start position of each iteration behind its state, then the count.
    void MatchVart(CMatchContext& context, int done) const;
};

#pragma once
// A zero-width test of the position: text start or end, line start or end,
// word start, end or boundary.
#include "ElxInterface.h"

enum BoundaryKind {
    BOUNDARY_TEXT_START = 0,
    BOUNDARY_TEXT_END = 1,
    BOUNDARY_TEXT_END_OR_FINAL_BREAK = 2,
    BOUNDARY_LINE_START = 3,
    BOUNDARY_LINE_END = 4,
    BOUNDARY_WORD_START = 5,
    BOUNDARY_WORD_END = 6,
    BOUNDARY_WORD = 7
};

template <class CHART>
class CBoundaryElxT : public ElxInterface {
public:
    CBoundaryElxT(int kind, int positive);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    int m_ntype;
    int m_byes;
};

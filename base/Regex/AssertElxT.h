#pragma once
// Look-ahead and look-behind: the element must (or, negated, must not) match
// here; the position does not move. Captures made inside a positive assertion
// stay visible after it.
#include "ElxInterface.h"

template <int x>
class CAssertElxT : public ElxInterface {
public:
    CAssertElxT(ElxInterface* element, int positive);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    ElxInterface* m_pelx;
    int m_byes;
};

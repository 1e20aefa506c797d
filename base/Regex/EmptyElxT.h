#pragma once
// Matches nothing, always: what empty alternatives, `x{0}` and inline flag
// changes compile to.
#include "ElxInterface.h"

template <int x>
class CEmptyElxT : public ElxInterface {
public:
    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;
};

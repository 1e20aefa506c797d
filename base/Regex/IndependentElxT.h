#pragma once
// (?>...): the element's first match, and no other way into it afterwards.
#include "ElxInterface.h"

template <int x>
class CIndependentElxT : public ElxInterface {
public:
    explicit CIndependentElxT(ElxInterface* element);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    ElxInterface* m_pelx;
};

#pragma once
// \G under the global flag: true where the match began.
#include "ElxInterface.h"

template <int x>
class CGlobalElxT : public ElxInterface {
public:
    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;
};

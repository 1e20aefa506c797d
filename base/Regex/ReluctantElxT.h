#pragma once
// x*?, x+?, x??, x{n,m}?: the fixed part only at first; each TryNext adds
// one further iteration (which must move the position), and when no more can
// be added it backs into the earlier iterations, then into the fixed part.
#include "RepeatElxT.h"

template <int x>
class CReluctantElxT : public CRepeatElxT<x> {
public:
    CReluctantElxT(ElxInterface* element, int minimum, int extra);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    int m_nvart; // maximum - minimum

private:
    // Asks the iteration on top of the stack for ways until one moves off `start`.
    bool NextMovingWay(CMatchContext& context, int start) const;
};

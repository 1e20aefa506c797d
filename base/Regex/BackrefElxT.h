#pragma once
// \N, \k<name>: the text a group captured, again. A group that has no
// capture (not reached yet, or a number that names no group) never matches;
// while the group is still open its text runs up to the current position.
#include "BufferT.h"
#include "ElxInterface.h"

template <class CHART>
class CBackrefElxT : public ElxInterface {
public:
    CBackrefElxT(int number, int righttoleft, int ignorecase);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    int m_nnumber;
    int m_brighttoleft;
    int m_bignorecase;
    CBufferT<CHART> m_szNamed;
};

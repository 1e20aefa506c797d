#pragma once
// A run of literal characters, compared in one step; right to left it is
// compared against the units that end at the current position.
#include "BufferT.h"
#include "ElxInterface.h"

template <class CHART>
class CStringElxT : public ElxInterface {
public:
    CStringElxT(const CHART* text, int length, int righttoleft, int ignorecase);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    CBufferT<CHART> m_szPattern;
    int m_brighttoleft;
    int m_bignorecase;
};

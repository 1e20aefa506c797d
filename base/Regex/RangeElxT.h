#pragma once
// One character out of a set: inclusive range pairs, single characters and
// nested classes (\d, [:alpha:] and the like), or anything but them when the
// class is negated. Right to left it reads the unit before the position.
#include "BufferT.h"
#include "ElxInterface.h"

template <class CHART>
class CRangeElxT : public ElxInterface {
public:
    CRangeElxT(int righttoleft, int positive);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    // True when a range pair or a single character holds `c` (nested classes
    // are not asked).
    bool Covers(unsigned int c) const;
    // Adds the other ASCII case of every letter the class holds.
    void WidenForIgnoreCase();

    CBufferT<CHART> m_ranges; // low, high, low, high, ...
    CBufferT<CHART> m_chars;
    CBufferT<ElxInterface*> m_embeds;
    int m_brighttoleft;
    int m_bpositive;
};

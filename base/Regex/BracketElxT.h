#pragma once
// The opening or the closing bracket of a capturing group. The opening one
// adds a capture entry (or, when recursion enters the still open group again,
// counts one nesting level down); the closing one stores the end (or counts
// the level back up).
#include "BufferT.h"
#include "ElxInterface.h"

template <class CHART>
class CBracketElxT : public ElxInterface {
public:
    CBracketElxT(int number, int closing);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    int m_nnumber;
    int m_bright; // 1: the closing bracket
    CBufferT<CHART> m_szNamed;
};

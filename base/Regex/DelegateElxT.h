#pragma once
// (?R), (?N), (?R<name>): matches the whole pattern or a group again at this
// place. A recursion whose group does not exist matches nothing, always. A
// recursion that would come back into a group at the position where that
// group's open call began fails (it could only go round forever), and so does
// one nested deeper than the context allows.
#include "BufferT.h"
#include "ElxInterface.h"

template <class CHART>
class CDelegateElxT : public ElxInterface {
public:
    CDelegateElxT(int number);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    ElxInterface* m_pelx; // target, null when none
    int m_ndata;          // group number, -3 for an unresolved name
    CBufferT<CHART> m_szNamed;
};

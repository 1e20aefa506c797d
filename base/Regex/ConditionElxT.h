#pragma once
// (?(cond)yes|no): the yes branch when the condition holds, else the no
// branch. The condition is a group that must have captured, or a look-around.
#include "BufferT.h"
#include "ElxInterface.h"

template <class CHART>
class CConditionElxT : public ElxInterface {
public:
    CConditionElxT();

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    int m_nnumber; // group tested, negative: the condition element decides
    CBufferT<CHART> m_szNamed;
    ElxInterface* m_pelxask; // condition; null counts as true
    ElxInterface* m_pelxyes;
    ElxInterface* m_pelxno; // null: matches nothing
};

#pragma once
// a|b|c: the first alternative that matches; its index is kept on the
// backtracking stack so that TryNext can go on with it and then the later ones.
#include "BufferT.h"
#include "ElxInterface.h"

template <int x>
class CAlternativeElxT : public ElxInterface {
public:
    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    CBufferT<ElxInterface*> m_elxlist;

private:
    int MatchFrom(CMatchContext& context, int first) const;
};

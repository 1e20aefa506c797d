#pragma once
// x{n}: the element exactly n times. Iterations run in a loop and keep their
// state on the context's backtracking stack, so a repeat over a long text
// never nests calls per iteration.
#include "ElxInterface.h"

template <int x>
class CRepeatElxT : public ElxInterface {
public:
    CRepeatElxT(ElxInterface* element, int count);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    ElxInterface* m_pelx;
    int m_nfixed;

protected:
    int MatchFixed(CMatchContext& context) const;
    int MatchNextFixed(CMatchContext& context) const;

private:
    int ResumeFixed(CMatchContext& context, int done, bool backtrack) const;
};

#pragma once
// A sequence: its elements one after the other (right to left: from the last
// to the first). When one fails, the ones before it are asked for their next
// way, from the nearest back, and matching resumes forward from there.
#include "BufferT.h"
#include "ElxInterface.h"

template <int x>
class CListElxT : public ElxInterface {
public:
    explicit CListElxT(int righttoleft);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    CBufferT<ElxInterface*> m_elxlist;
    int m_brighttoleft;

private:
    // Runs the elements from step `done` on (steps count in matching order);
    // with `backtrack` it first finds an earlier step that has another way.
    int Resume(CMatchContext& context, int done, bool backtrack) const;
    const ElxInterface* Step(int k) const;
};

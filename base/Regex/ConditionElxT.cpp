/*
 * Chooses a branch once and records the choice on the backtracking stack, so TryNext retries
 * inside that branch without testing the condition again. A successful match pushes the capture
 * stack size at entry and then the choice, above whatever the branch pushed. TryNext must pop them
 * in reverse before the branch can reach its own entries.
 */
#include "ConditionElxT.h"

#include "MatchContext.h"

template <class CHART>
CConditionElxT<CHART>::CConditionElxT() : m_nnumber(-1), m_pelxask(nullptr), m_pelxyes(nullptr), m_pelxno(nullptr)
{
}

template <class CHART>
int CConditionElxT<CHART>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    const int captureSize = context.CaptureStackSize();

    bool holds = true;
    if (m_nnumber >= 0) {
        holds = context.HasCapture(m_nnumber);
    } else if (m_pelxask) {
        const int stackSize = context.StackSize();
        const int start = context.m_nCurrentPos;
        holds = m_pelxask->TryMatch(context) != 0;
        // The condition is just a test: its ways to retry are dropped and the position goes back,
        // but captures it made stay visible to the branch.
        context.RestoreStack(stackSize);
        context.m_nCurrentPos = start;
    }

    const ElxInterface* branch = holds ? m_pelxyes : m_pelxno;
    if (context.m_bAborted || (branch && !branch->TryMatch(context))) {
        context.RestoreCaptures(captureSize);
        return 0;
    }
    context.Push(captureSize);
    return context.Push(holds ? 1 : 0) ? 1 : 0;
}

template <class CHART>
int CConditionElxT<CHART>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    CMatchContext::CDepth depth(context);
    const int choice = context.Pop();
    const int captureSize = context.Pop();
    const ElxInterface* branch = choice ? m_pelxyes : m_pelxno;
    if (branch && branch->TryNext(context)) {
        context.Push(captureSize);
        return context.Push(choice) ? 1 : 0;
    }
    context.RestoreCaptures(captureSize);
    return 0;
}

template class CConditionElxT<wchar_t>;
template class CConditionElxT<char16_t>;

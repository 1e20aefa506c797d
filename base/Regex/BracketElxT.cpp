/*
 * Opens and closes capture entries held in the context, using a negative sequence as a recursion
 * counter. An open entry has end -1; re-entry takes its sequence one lower and an inner closing
 * bracket adds one back, so the outermost closing bracket is the one that records the end. TryNext
 * finds no other way to match and just reverses what TryMatch did to the newest entry.
 */
#include "BracketElxT.h"

#include "MatchContext.h"

#include <climits>

template <class CHART>
CBracketElxT<CHART>::CBracketElxT(int number, int closing) : m_nnumber(number), m_bright(closing)
{
}

template <class CHART>
int CBracketElxT<CHART>::TryMatch(CMatchContext& context) const
{
    const int group = m_nnumber;
    if (context.m_bAborted || group < 0)
        return 0;
    const int entry = context.NewestCapture(group);

    if (!m_bright) {
        if (entry >= 0 && context.CaptureField(entry, CMatchContext::CAPTURE_END) == -1) {
            // Recursion entered the group while it is open.
            --context.CaptureField(entry, CMatchContext::CAPTURE_SEQUENCE);
            return 1;
        }
        return context.OpenCapture(group, context.m_nCurrentPos, -1, 0) ? 1 : 0;
    }

    if (entry < 0)
        return 1;
    int& sequence = context.CaptureField(entry, CMatchContext::CAPTURE_SEQUENCE);
    if (sequence < 0) {
        ++sequence; // leaving one recursion level
    } else {
        context.CaptureField(entry, CMatchContext::CAPTURE_END) = context.m_nCurrentPos;
        sequence = context.m_nCloseCounter;
        // Stops at INT_MAX, because a wrapped, negative sequence would read as open recursion.
        if (context.m_nCloseCounter < INT_MAX)
            ++context.m_nCloseCounter;
    }
    return 1;
}

template <class CHART>
int CBracketElxT<CHART>::TryNext(CMatchContext& context) const
{
    const int group = m_nnumber;
    if (context.m_bAborted || group < 0)
        return 0;
    const int entry = context.NewestCapture(group);
    if (entry < 0)
        return 0;
    int& sequence = context.CaptureField(entry, CMatchContext::CAPTURE_SEQUENCE);

    if (!m_bright) {
        if (sequence < 0)
            ++sequence;
        else
            context.RestoreCaptures(entry);
        return 0;
    }

    int& end = context.CaptureField(entry, CMatchContext::CAPTURE_END);
    if (end == -1) {
        --sequence; // TryMatch only left a recursion level
    } else {
        // Returns the entry to its just-opened state, so elements inside the group can backtrack
        // with the group open again.
        end = -1;
        sequence = 0;
    }
    return 0;
}

template class CBracketElxT<wchar_t>;
template class CBracketElxT<char16_t>;

/*
 * Matches the newest capture of group m_nnumber again at the current position, in either
 * direction. TryMatch pushes the old position and TryNext pops it; there is only one way to match,
 * so TryNext then fails.
 */
#include "BackrefElxT.h"

#include "MatchContext.h"

template <class CHART>
CBackrefElxT<CHART>::CBackrefElxT(int number, int righttoleft, int ignorecase)
    : m_nnumber(number), m_brighttoleft(righttoleft), m_bignorecase(ignorecase)
{
}

template <class CHART>
int CBackrefElxT<CHART>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    const int entry = context.NewestCapture(m_nnumber);
    if (entry < 0)
        return 0;
    const int pos = context.m_nCurrentPos;
    const int length = context.m_nTextLength;
    const int start = context.CaptureField(entry, CMatchContext::CAPTURE_START);
    int end = context.CaptureField(entry, CMatchContext::CAPTURE_END);
    // An end of -1 is replaced by the current position, so the capture is compared as if it ended
    // here.
    if (end == -1)
        end = pos;
    // The two ends may come in either order: start 5 and end 2 give low 2, high 5 and n 3.
    const int low = start < end ? start : end;
    const int high = start < end ? end : start;
    if (low < 0 || high > length || pos < 0 || pos > length)
        return 0;
    const int n = high - low;
    // The text must fit before the position when going right to left, and after it otherwise. An
    // empty capture fits and matches without moving.
    if (m_brighttoleft ? pos < n : n > length - pos)
        return 0;

    const CHART* text = context.Text<CHART>();
    const CBufferRefT<CHART> captured(text + low, n);
    const CHART* at = text + (m_brighttoleft ? pos - n : pos);
    if ((m_bignorecase ? captured.nCompareNoCase(at) : captured.nCompare(at)) != 0)
        return 0;
    if (!context.Push(pos))
        return 0;
    context.m_nCurrentPos = m_brighttoleft ? pos - n : pos + n;
    return 1;
}

template <class CHART>
int CBackrefElxT<CHART>::TryNext(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    context.m_nCurrentPos = context.Pop();
    return 0;
}

template class CBackrefElxT<wchar_t>;
template class CBackrefElxT<char16_t>;

/*
 * Compares a literal run with the text at the current position and moves past it on success. A
 * literal has a single way to match, so nothing goes on the stack, and TryNext only undoes the
 * move and fails. It must therefore find the position where TryMatch left it.
 */
#include "StringElxT.h"

#include "MatchContext.h"

#include <new>

template <class CHART>
CStringElxT<CHART>::CStringElxT(const CHART* text, int length, int righttoleft, int ignorecase)
    : m_szPattern(text, length), m_brighttoleft(righttoleft), m_bignorecase(ignorecase)
{
    // An emptied literal would match where it must not: refuse the pattern.
    if (m_szPattern.GetSize() != length)
        throw std::bad_alloc();
}

template <class CHART>
int CStringElxT<CHART>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    const int n = m_szPattern.GetSize();
    const int pos = context.m_nCurrentPos;
    const int length = context.m_nTextLength;
    if (pos < 0 || pos > length)
        return 0;
    const int from = m_brighttoleft ? pos - n : pos;
    // The whole run must fit before the text is read: with 3 units, length 10 and position 8, only
    // 2 remain and the match fails.
    if (m_brighttoleft ? pos < n : n > length - pos)
        return 0;
    const CHART* at = context.Text<CHART>() + from;
    if ((m_bignorecase ? m_szPattern.nCompareNoCase(at) : m_szPattern.nCompare(at)) != 0)
        return 0;
    context.m_nCurrentPos = m_brighttoleft ? pos - n : pos + n;
    return 1;
}

template <class CHART>
int CStringElxT<CHART>::TryNext(CMatchContext& context) const
{
    const int n = m_szPattern.GetSize();
    context.m_nCurrentPos += m_brighttoleft ? n : -n;
    return 0;
}

template class CStringElxT<wchar_t>;
template class CStringElxT<char16_t>;

/*
 * Tests a position by the units just before and just after it, or by its distance from the text's
 * ends. Nothing is consumed and nothing goes on the backtracking stack, so TryNext has no other
 * way to offer and nothing to undo.
 */
#include "BoundaryElxT.h"

#include "AsciiCType.h"
#include "BufferRefT.h"
#include "MatchContext.h"

template <class CHART>
CBoundaryElxT<CHART>::CBoundaryElxT(int kind, int positive) : m_ntype(kind), m_byes(positive)
{
}

template <class CHART>
int CBoundaryElxT<CHART>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    const int pos = context.m_nCurrentPos;
    const int length = context.m_nTextLength;
    const CHART* text = context.Text<CHART>();
    auto unitAt = [&](int i) -> unsigned int { return (i >= 0 && i < length) ? CBufferRefT<CHART>::UnitOf(text[i]) : 0; };
    const unsigned int prev = unitAt(pos - 1);
    const unsigned int next = unitAt(pos);

    bool result = false;
    switch (m_ntype) {
    case BOUNDARY_TEXT_START:
        result = pos < 1;
        break;
    case BOUNDARY_TEXT_END:
        result = pos >= length;
        break;
    case BOUNDARY_TEXT_END_OR_FINAL_BREAK:
        // In "ab\r\n", length 4, this holds at 4, at 3 (before the final \n) and at 2 (before the
        // final pair).
        result = pos >= length || (unitAt(length - 1) == '\n' && pos == length - 1) ||
                 (length >= 2 && unitAt(length - 2) == '\r' && unitAt(length - 1) == '\n' && pos == length - 2);
        break;
    case BOUNDARY_LINE_START:
        // A \r\n pair is one break: the position between its units is neither a line start here
        // nor a line end below.
        result = pos < 1 || prev == '\n' || (prev == '\r' && next != '\n');
        break;
    case BOUNDARY_LINE_END:
        result = pos >= length || next == '\r' || (next == '\n' && prev != '\r');
        break;
    case BOUNDARY_WORD_START:
        result = !AsciiIsWord(prev) && AsciiIsWord(next);
        break;
    case BOUNDARY_WORD_END:
        result = AsciiIsWord(prev) && !AsciiIsWord(next);
        break;
    case BOUNDARY_WORD:
        result = (AsciiIsWord(prev) != 0) != (AsciiIsWord(next) != 0);
        break;
    default:
        break;
    }
    // With m_byes zero the answer is inverted, so an unknown kind matches just in the negated
    // form.
    return result == (m_byes != 0);
}

template <class CHART>
int CBoundaryElxT<CHART>::TryNext(CMatchContext&) const
{
    return 0;
}

template class CBoundaryElxT<wchar_t>;
template class CBoundaryElxT<char16_t>;

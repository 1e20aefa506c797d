/*
 * Matches one code unit against a set of ranges, single characters and nested class elements.
 * TryMatch collects a hit from these three sources and only then applies the polarity, so negation
 * covers the set as a whole. WidenForIgnoreCase changes the set itself and therefore belongs
 * before matching, which only reads it.
 */
#include "RangeElxT.h"

#include "AsciiCType.h"
#include "MatchContext.h"

#include <new>

namespace {
template <class CHART>
unsigned int Unit(CHART c) { return CBufferRefT<CHART>::UnitOf(c); }
} // namespace

template <class CHART>
CRangeElxT<CHART>::CRangeElxT(int righttoleft, int positive) : m_brighttoleft(righttoleft), m_bpositive(positive)
{
}

// Ignores m_bpositive: the answer is about the listed members, not about what the class accepts. A
// pair whose low end is above its high end holds nothing.
template <class CHART>
bool CRangeElxT<CHART>::Covers(unsigned int c) const
{
    for (int i = 0; i + 1 < m_ranges.GetSize(); i += 2) {
        if (Unit(m_ranges[i]) <= c && c <= Unit(m_ranges[i + 1]))
            return true;
    }
    for (int i = 0; i < m_chars.GetSize(); ++i) {
        if (Unit(m_chars[i]) == c)
            return true;
    }
    return false;
}

template <class CHART>
int CRangeElxT<CHART>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted)
        return 0;
    const int pos = context.m_nCurrentPos;
    const int at = m_brighttoleft ? pos - 1 : pos;
    if (at < 0 || at >= context.m_nTextLength)
        return 0;
    const unsigned int c = Unit(context.Text<CHART>()[at]);

    bool hit = Covers(c);
    // A nested class that hits moves the position, so it is put back after each try. Nested
    // classes must have the direction of this one to test the same unit.
    for (int i = 0; !hit && i < m_embeds.GetSize(); ++i) {
        hit = m_embeds[i]->TryMatch(context) != 0;
        context.m_nCurrentPos = pos;
    }
    // For [^a\d] on "5" Covers says no, the nested class says yes, and the hit makes the negated
    // class fail.
    if (hit != (m_bpositive != 0))
        return 0;
    context.m_nCurrentPos = m_brighttoleft ? pos - 1 : pos + 1;
    return 1;
}

// There is no second way to match one unit, so the step is undone and failure reported.
template <class CHART>
int CRangeElxT<CHART>::TryNext(CMatchContext& context) const
{
    context.m_nCurrentPos += m_brighttoleft ? 1 : -1;
    return 0;
}

template <class CHART>
void CRangeElxT<CHART>::WidenForIgnoreCase()
{
    // The count is fixed before the loop because the loop appends pairs, which need no widening
    // themselves.
    const int pairs = m_ranges.GetSize();
    for (int i = 0; i + 1 < pairs; i += 2) {
        const unsigned int low = Unit(m_ranges[i]);
        const unsigned int high = Unit(m_ranges[i + 1]);
        // The overlap with A-Z maps to lower case, the overlap with a-z to upper case.
        const unsigned int bands[2][2] = {{'A', 'Z'}, {'a', 'z'}};
        // For X-c the overlap X-Z adds x-z and the overlap a-c adds A-C. A pair that already
        // contains the mapped letters, such as A-z, adds nothing.
        for (const auto& band : bands) {
            const unsigned int from = low > band[0] ? low : band[0];
            const unsigned int to = high < band[1] ? high : band[1];
            if (from > to)
                continue;
            const unsigned int mappedFrom = band[0] == 'A' ? AsciiToLower(from) : AsciiToUpper(from);
            const unsigned int mappedTo = band[0] == 'A' ? AsciiToLower(to) : AsciiToUpper(to);
            if (mappedFrom >= low && mappedTo <= high)
                continue;
            if (!m_ranges.Push(static_cast<CHART>(mappedFrom)) || !m_ranges.Push(static_cast<CHART>(mappedTo)))
                throw std::bad_alloc();
        }
    }
    const int singles = m_chars.GetSize();
    for (int i = 0; i < singles; ++i) {
        const unsigned int c = Unit(m_chars[i]);
        unsigned int other = c;
        if (AsciiIsUpper(c))
            other = AsciiToLower(c);
        else if (AsciiIsLower(c))
            other = AsciiToUpper(c);
        // Ranges are widened first, so Covers also sees their new pairs; in [aA] neither letter is
        // added again.
        if (other != c && !Covers(other) && !m_chars.Push(static_cast<CHART>(other)))
            throw std::bad_alloc();
    }
}

template class CRangeElxT<wchar_t>;
template class CRangeElxT<char16_t>;

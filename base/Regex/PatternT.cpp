/*
 * Compiles a pattern into an element tree and matches whole texts against it. The constructor
 * measures the pattern and lets a builder fill the lists and the top element; a null top element
 * is the one sign of refusal, and MatchWhole checks it first. Elements belong to m_objlist, while
 * the other lists only point to them. The state of a match lives in a local CMatchContext, which
 * is why matching can be const.
 */
#include "PatternT.h"

#include "MatchContext.h"
#include "PatternBuilderT.h"
#include "RangeElxT.h"

#include <new>

template <class CHART>
CPatternT<CHART>::CPatternT(const CHART* pattern)
    : m_pTopElx(nullptr), m_nFlags(0), m_nMaxNumber(0), m_nNextNamed(0), m_pStockElxs()
{
    if (!pattern)
        return;
    int length = 0;
    while (pattern[length]) {
        if (length == kMaxTextLength)
            return;
        ++length;
    }
    // Elements made before a refusal or a failed allocation stay in m_objlist until the
    // destructor; clearing the top element is enough to disable the object.
    try {
        CPatternBuilderT<CHART> builder(*this);
        if (!builder.Build(pattern, length))
            m_pTopElx = nullptr;
    } catch (const std::bad_alloc&) {
        m_pTopElx = nullptr;
    }
}

template <class CHART>
CPatternT<CHART>::~CPatternT()
{
    Clear();
}

template <class CHART>
void CPatternT<CHART>::Clear()
{
    for (int i = 0; i < m_objlist.GetSize(); ++i)
        delete m_objlist[i];
    m_objlist.Restore(0);
    m_pTopElx = nullptr;
}

// Creates a common class on first request and returns the same object afterwards, so changing one
// would affect every place that uses it. Indexes 9 to 16 are the right-to-left kinds: 12 gives
// kind 4, a negated word class. An index out of range gives the empty element, a member that
// m_objlist does not own.
template <class CHART>
ElxInterface* CPatternT<CHART>::GetStockElx(int index)
{
    if (index <= 0 || index >= STOCK_COUNT)
        return &m_empty;
    if (m_pStockElxs[index])
        return m_pStockElxs[index];

    const int rtl = index > 8 ? 1 : 0;
    const int kind = rtl ? index - 8 : index;
    // Odd kinds from 3 on are the positive classes, even ones their negation;
    // 1 (any character) is the negated empty class.
    const int positive = (kind >= 3 && kind % 2 == 1) ? 1 : 0;
    CRangeElxT<CHART>* range = new CRangeElxT<CHART>(rtl, positive);
    // Ownership passes to the store before the class is filled, so a later throw cannot leak it.
    if (!m_objlist.Push(range)) {
        delete range;
        throw std::bad_alloc();
    }
    auto addPair = [range](unsigned int low, unsigned int high) {
        if (!range->m_ranges.Push(static_cast<CHART>(low)) || !range->m_ranges.Push(static_cast<CHART>(high)))
            throw std::bad_alloc();
    };
    auto addChar = [range](unsigned int c) {
        if (!range->m_chars.Push(static_cast<CHART>(c)))
            throw std::bad_alloc();
    };
    switch (kind) {
    case 2:
        addChar('\n');
        break;
    case 3:
    case 4:
        addPair('A', 'Z');
        addPair('a', 'z');
        addPair('0', '9');
        addChar('_');
        break;
    case 5:
    case 6:
        addChar(' ');
        addChar('\t');
        addChar('\r');
        addChar('\n');
        if (rtl) {
            addChar('\f');
            addChar('\v');
        }
        break;
    case 7:
    case 8:
        addPair('0', '9');
        break;
    default:
        break;
    }
    // Cached only once complete; a throw while filling leaves the slot null.
    m_pStockElxs[index] = range;
    return range;
}

template <class CHART>
CMatchResult CPatternT<CHART>::MatchWhole(const CHART* text) const
{
    CMatchResult result;
    if (!m_pTopElx)
        return result;
    static const CHART kEmpty[1] = {0};
    if (!text)
        text = kEmpty;
    int length = 0;
    while (text[length]) {
        if (length == kMaxTextLength)
            return result;
        ++length;
    }

    const bool rtl = (m_nFlags & RIGHTTOLEFT) != 0;
    const int begin = rtl ? length : 0;
    const int target = rtl ? 0 : length;
    CMatchContext context;
    context.Prepare(text, length, begin);
    if (!context.PrepareCaptureIndex(m_nMaxNumber) || !context.OpenCapture(0, begin, -1, -1) ||
        !context.Enter(m_pTopElx, begin))
        return result;

    bool found = false;
    // The first match may stop short, so other ways are tried until one ends at the target: a|ab
    // on "ab" first ends at 1, then TryNext reaches 2.
    if (m_pTopElx->TryMatch(context)) {
        found = context.m_nCurrentPos == target;
        while (!found && m_pTopElx->TryNext(context))
            found = context.m_nCurrentPos == target;
    }
    if (!found || context.m_bAborted)
        return result;

    // Group 0 was opened above without a bracket element, so its end is filled in here.
    const int whole = context.NewestCapture(0);
    if (whole >= 0)
        context.CaptureField(whole, CMatchContext::CAPTURE_END) = context.m_nCurrentPos;
    // The result holds 1, the highest group number, then a start and end for each group from 0.
    // (a)(b)? on "a" gives 1, 2, 0, 1, 0, 1, -1, -1.
    bool complete = result.Push(1) && result.Push(m_nMaxNumber);
    for (int group = 0; complete && group <= m_nMaxNumber; ++group) {
        int start = -1;
        int end = -1;
        const int entry = context.NewestCapture(group);
        if (entry >= 0 && context.CaptureField(entry, CMatchContext::CAPTURE_END) >= 0) {
            start = context.CaptureField(entry, CMatchContext::CAPTURE_START);
            end = context.CaptureField(entry, CMatchContext::CAPTURE_END);
            // A group inside a look-behind is captured backwards: ab(?<=(ab)) on "ab" records 2 to
            // 0, reported as 0 to 2.
            if (start > end) {
                const int swap = start;
                start = end;
                end = swap;
            }
        }
        complete = result.Push(start) && result.Push(end);
    }
    if (!complete)
        return CMatchResult();
    return result;
}

template class CPatternT<wchar_t>;
template class CPatternT<char16_t>;

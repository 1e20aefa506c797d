#pragma once
// A compiled regular expression over UTF-16 code units (char16_t, or wchar_t
// where it is 16 bits wide; where wchar_t is 32 bits each unit is still one
// character). The pattern is compiled once, in the constructor, into a tree of
// elements that matching only reads, so one object can serve any number of
// matches, also from several threads.
//
// Compilation never fails: a malformed pattern still gives a tree (an
// unbalanced ")" ends the pattern, a missing ")" or "]" is supplied at the
// end, a quantifier with nothing before it is a literal). Only three things
// make a pattern refused, so that it matches nothing: groups nested deeper
// than kMaxNesting, a group number above kMaxGroupNumber, and memory running
// out while compiling.
#include "BufferT.h"
#include "ElxInterface.h"
#include "EmptyElxT.h"
#include "MatchResult.h"
#include "PatternFlags.h"

template <int x> class CListElxT;
template <class CHART> class CDelegateElxT;
template <class CHART> class CBackrefElxT;
template <class CHART> class CConditionElxT;
template <class CHART> class CPatternBuilderT;

template <class CHART>
class CPatternT {
public:
    static constexpr int kMaxNesting = 250;
    static constexpr int kMaxGroupNumber = 65535;
    // A text longer than this is never matched.
    static constexpr int kMaxTextLength = 0x3FFFFFFF;

    // A null pattern gives an object that matches nothing.
    explicit CPatternT(const CHART* pattern);
    ~CPatternT();
    CPatternT(const CPatternT&) = delete;
    CPatternT& operator=(const CPatternT&) = delete;

    // Matches the zero-terminated `text` (null counts as empty) as a whole,
    // from its first to its last unit. Empty result: no match.
    CMatchResult MatchWhole(const CHART* text) const;

    // The highest group number; -1 for a refused pattern.
    int GetMaxGroupNumber() const { return m_pTopElx ? m_nMaxNumber : -1; }

private:
    friend class CPatternBuilderT<CHART>;

    enum { STOCK_COUNT = 17 };
    ElxInterface* GetStockElx(int index);
    void Clear();

    ElxInterface* m_pTopElx;
    int m_nFlags;
    int m_nMaxNumber;
    int m_nNextNamed;
    CBufferT<ElxInterface*> m_objlist;  // element store: every element made, deleted with the object
    CBufferT<ElxInterface*> m_grouplist; // group table: [0] the top element, numbered groups, then named ones
    CBufferT<CDelegateElxT<CHART>*> m_recursivelist;
    CBufferT<CListElxT<0>*> m_namedlist;
    CBufferT<CBackrefElxT<CHART>*> m_namedbackreflist;
    CBufferT<CConditionElxT<CHART>*> m_namedconditionlist;
    ElxInterface* m_pStockElxs[STOCK_COUNT];
    CEmptyElxT<0> m_empty; // stock element 0
};

// Resolution after the grammar: numbers for named groups, the group table,
// and the targets of recursions, named back-references and named conditions.
#include "PatternBuilderT.h"

#include "BackrefElxT.h"
#include "BracketElxT.h"
#include "ConditionElxT.h"
#include "DelegateElxT.h"
#include "ListElxT.h"

// The cast is unchecked, so pass only lists made by BuildCaptureGroup. The positions are the same
// for both matching directions.
template <class CHART>
CBracketElxT<CHART>* CPatternBuilderT<CHART>::Bracket(CListElxT<0>* group, int which)
{
    // A group's list is always (opening bracket, body, closing bracket).
    return static_cast<CBracketElxT<CHART>*>(group->m_elxlist[which == 0 ? 0 : 2]);
}

// Sizes are compared first because nCompareNoCase is given no length. The first listed group wins
// and -3 means no such name. Before Resolve has numbered the groups, a hit would give -1.
template <class CHART>
int CPatternBuilderT<CHART>::FindNamedNumber(const Name& name) const
{
    const auto& named = m_pattern.m_namedlist;
    for (int i = 0; i < named.GetSize(); ++i) {
        const Name& other = Bracket(named[i], 0)->m_szNamed;
        if (other.GetSize() == name.GetSize() && other.nCompareNoCase(name.GetBuffer()) == 0)
            return Bracket(named[i], 0)->m_nnumber;
    }
    return -3;
}

// Only slots up to m_nMaxPlainNumber can be indexed by number. Named groups each take a slot while
// equal names share a number: (?<a>x)(?<a>y)(?<b>z) has numbers 1, 1, 2 in slots 1, 2, 3, so they
// are searched by the number in their bracket. A gap between explicit numbers gives null.
template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::FindGroup(int number) const
{
    if (number == 0)
        return m_pattern.m_grouplist[0];
    const auto& table = m_pattern.m_grouplist;
    if (number < 1 || number > m_pattern.m_nMaxNumber)
        return nullptr;
    if (number <= m_nMaxPlainNumber && table[number])
        return table[number];
    const auto& named = m_pattern.m_namedlist;
    for (int i = 0; i < named.GetSize(); ++i) {
        if (Bracket(named[i], 0)->m_nnumber == number)
            return named[i];
    }
    return nullptr;
}

// Expects an empty table, so that the top element lands in slot 0. References come last because
// FindGroup relies on the filled table, the numbers of the named groups and m_nMaxNumber.
template <class CHART>
void CPatternBuilderT<CHART>::Resolve(ElxInterface* top)
{
    auto& table = m_pattern.m_grouplist;
    Add(table, top);
    if (!table.Prepare(m_nMaxPlainNumber, nullptr))
        throw std::bad_alloc();
    // The group filed first keeps the slot; a later one with the same number stays in the tree but
    // not in the table.
    for (int i = 0; i < m_plainlist.GetSize(); ++i) {
        const int number = Bracket(m_plainlist[i], 0)->m_nnumber;
        if (!table[number])
            table[number] = m_plainlist[i];
    }

    // Named groups take numbers after every plain one; equal names share one.
    int highest = m_nMaxPlainNumber;
    const auto& named = m_pattern.m_namedlist;
    // In (a)(?<x>b)(?<X>c) the plain group is 1, x gets 2, and X finds x among the earlier names
    // and takes 2 as well.
    for (int i = 0; i < named.GetSize(); ++i) {
        CBracketElxT<CHART>* left = Bracket(named[i], 0);
        int number = -1;
        for (int j = 0; j < i && number < 0; ++j) {
            const Name& earlier = Bracket(named[j], 0)->m_szNamed;
            if (earlier.GetSize() == left->m_szNamed.GetSize() &&
                earlier.nCompareNoCase(left->m_szNamed.GetBuffer()) == 0)
                number = Bracket(named[j], 0)->m_nnumber;
        }
        if (number < 0) {
            if (highest >= CPatternT<CHART>::kMaxGroupNumber) {
                Refuse();
                return;
            }
            number = ++highest;
        }
        left->m_nnumber = number;
        Bracket(named[i], 2)->m_nnumber = number;
        Add(table, static_cast<ElxInterface*>(named[i]));
    }
    m_pattern.m_nMaxNumber = highest;
    m_pattern.m_nNextNamed = named.GetSize();

    // A name that no group has keeps -3, and m_pelx becomes null, as it does for a number that no
    // group has.
    for (int i = 0; i < m_pattern.m_recursivelist.GetSize(); ++i) {
        CDelegateElxT<CHART>* recursion = m_pattern.m_recursivelist[i];
        if (recursion->m_ndata == -3)
            recursion->m_ndata = FindNamedNumber(recursion->m_szNamed);
        recursion->m_pelx = FindGroup(recursion->m_ndata);
    }
    for (int i = 0; i < m_pattern.m_namedbackreflist.GetSize(); ++i) {
        CBackrefElxT<CHART>* backref = m_pattern.m_namedbackreflist[i];
        backref->m_nnumber = FindNamedNumber(backref->m_szNamed);
    }
    for (int i = 0; i < m_pattern.m_namedconditionlist.GetSize(); ++i) {
        CConditionElxT<CHART>* condition = m_pattern.m_namedconditionlist[i];
        const int number = FindNamedNumber(condition->m_szNamed);
        // A known name drops the look-ahead that BuildCondition prepared, leaving the group number
        // as the test; an unknown one keeps it.
        if (number >= 0) {
            condition->m_nnumber = number;
            condition->m_pelxask = nullptr;
        }
    }
}

#define PONDRA_INSTANTIATE_RESOLUTION(CHART)                                                       \
    template CBracketElxT<CHART>* CPatternBuilderT<CHART>::Bracket(CListElxT<0>*, int);           \
    template int CPatternBuilderT<CHART>::FindNamedNumber(const CBufferT<CHART>&) const;          \
    template ElxInterface* CPatternBuilderT<CHART>::FindGroup(int) const;                         \
    template void CPatternBuilderT<CHART>::Resolve(ElxInterface*);

PONDRA_INSTANTIATE_RESOLUTION(wchar_t)
PONDRA_INSTANTIATE_RESOLUTION(char16_t)

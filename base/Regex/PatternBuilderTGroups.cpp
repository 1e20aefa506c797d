// The group forms of the grammar: everything that starts with "(".
#include "PatternBuilderT.h"

#include "AssertElxT.h"
#include "AsciiCType.h"
#include "BracketElxT.h"
#include "ConditionElxT.h"
#include "DelegateElxT.h"
#include "IndependentElxT.h"
#include "ListElxT.h"

namespace {
// Accepts white space only as a literal token, so grammar signs and the end token stop the loops
// that skip spaces.
bool IsSpaceToken(const RegexToken& token)
{
    return token.IsLiteral() && AsciiIsSpace(token.ch);
}
} // namespace

// Expects the opening parenthesis as the current token, picks the form from what follows it and
// hands over to one builder. The helpers stop in front of the closing parenthesis, which is
// consumed here if present, so a missing one is tolerated.
template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildGroup()
{
    if (m_bRefused)
        return Stock(0);
    if (m_nNesting >= CPatternT<CHART>::kMaxNesting) {
        // Deeper nesting would only put the stack at risk: refuse the pattern.
        Refuse();
        return Stock(0);
    }
    // Counts the groups open at this moment, not all groups: each one gives its level back before
    // returning, so siblings do not add up.
    ++m_nNesting;
    // In (a(?i)b)c the i holds for b only, because the outer group puts this copy back before c is
    // built.
    const int savedFlags = m_pattern.m_nFlags;
    bool keepFlags = false;
    ElxInterface* element = nullptr;

    Advance(); // '('
    if (!Current().IsMeta('?')) {
        if (m_nGroupCount >= CPatternT<CHART>::kMaxGroupNumber) {
            Refuse();
            element = Stock(0);
        } else {
            // The number is taken before the body is built, so groups count by their opening
            // parenthesis: in ((a)b) the outer one is 1, the inner one 2.
            element = BuildCaptureGroup(++m_nGroupCount, nullptr);
        }
    } else {
        Advance(); // '?'
        SkipSpaceBeforeRecursion();
        // The copy outlives the Advance calls in the branches below, while next is read before
        // them.
        const RegexToken token = Current();
        const RegexToken& next = m_lex.Next();
        if (token.IsLiteral(':')) {
            Advance();
            element = BuildAlternative();
        } else if (token.IsLiteral('=') || token.IsLiteral('!')) {
            Advance();
            element = BuildLookaround(false, token.ch == '=');
        } else if (token.IsLiteral('<') && (next.IsLiteral('=') || next.IsLiteral('!'))) {
            // Look-behind is told apart before the named form, which starts with the same sign.
            const bool positive = next.ch == '=';
            Advance();
            Advance();
            element = BuildLookaround(true, positive);
        } else if (token.IsLiteral('<') || token.IsLiteral('\'')) {
            Advance();
            element = BuildNamedGroup(token.ch == '<' ? '>' : '\'');
        } else if (token.IsLiteral('P') && next.IsLiteral('<')) {
            Advance();
            Advance();
            element = BuildNamedGroup('>');
        } else if (token.IsLiteral('>')) {
            Advance();
            element = Make<CIndependentElxT<0>>(BuildAlternative());
        } else if (token.IsLiteral('R') || (token.IsLiteral() && AsciiIsDigit(token.ch))) {
            element = BuildRecursion();
        } else if (token.IsMeta('(')) {
            element = BuildCondition();
        } else {
            element = BuildFlags(keepFlags);
        }
    }

    if (!keepFlags)
        m_pattern.m_nFlags = savedFlags;
    if (Current().IsMeta(')'))
        Advance();
    --m_nNesting;
    return element;
}

// Builds the bracket, body, bracket triple that Bracket() indexes and files it for Resolve. Filing
// comes after the body, so inner groups are listed before outer ones: in (?<a>(?<b>x)) b comes
// first and gets the lower number. A named group carries -1 until Resolve numbers it.
template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildCaptureGroup(int number, const Name* name)
{
    const int rtl = Flag(RIGHTTOLEFT);
    // Right to left the list runs backwards, so the brackets swap roles.
    auto* left = Make<CBracketElxT<CHART>>(number, rtl ? 1 : 0);
    auto* right = Make<CBracketElxT<CHART>>(number, rtl ? 0 : 1);
    if (name) {
        if (!left->m_szNamed.Append(name->GetBuffer(), name->GetSize()) ||
            !right->m_szNamed.Append(name->GetBuffer(), name->GetSize()))
            throw std::bad_alloc();
    }
    auto* group = Make<CListElxT<0>>(rtl);
    Add(group->m_elxlist, static_cast<ElxInterface*>(left));
    ElxInterface* body = BuildAlternative();
    Add(group->m_elxlist, body);
    Add(group->m_elxlist, static_cast<ElxInterface*>(right));
    if (name)
        Add(m_pattern.m_namedlist, group);
    else
        Add(m_plainlist, group);
    // Keeps the highest plain number rather than a count, because an explicit (?<5>a) can leave
    // gaps below it.
    if (!name && number > m_nMaxPlainNumber)
        m_nMaxPlainNumber = number;
    return group;
}

// A decimal name makes a plain group with that number. It leaves m_nGroupCount alone, so in
// (?<5>a)(b) the second group is 1.
template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildNamedGroup(unsigned int closer)
{
    Name name;
    ReadName(closer, name);
    int number = 0;
    if (IsDecimal(name, number)) {
        if (number > CPatternT<CHART>::kMaxGroupNumber) {
            Refuse();
            return Stock(0);
        }
        return BuildCaptureGroup(number, nullptr);
    }
    return BuildCaptureGroup(-1, &name);
}

// The flag has to change before the body is built, since elements take their direction when they
// are made. It is left changed here; BuildGroup restores it.
template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildLookaround(bool behind, bool positive)
{
    // Look-behind is built to match backwards; look-ahead always forwards.
    if (behind)
        m_pattern.m_nFlags |= RIGHTTOLEFT;
    else
        m_pattern.m_nFlags &= ~RIGHTTOLEFT;
    return Make<CAssertElxT<0>>(BuildAlternative(), positive ? 1 : 0);
}

// Lets (? R) and (? 1) count as recursions. White space before anything else is left in place, and
// BuildFlags then passes over it.
template <class CHART>
void CPatternBuilderT<CHART>::SkipSpaceBeforeRecursion()
{
    if (!IsSpaceToken(Current()))
        return;
    int pos = Current().pos;
    // Peeks at the raw pattern, because the run of spaces can be longer than the tokens read ahead
    // and nothing may be consumed until the unit after it is known.
    while (AsciiIsSpace(m_lex.UnitAt(pos)) && pos < m_lex.Length())
        ++pos;
    const unsigned int c = m_lex.UnitAt(pos);
    if (!AsciiIsDigit(c) && c != 'R')
        return;
    while (IsSpaceToken(Current()))
        Advance();
}

// Number 0 means the whole pattern, as FindGroup(0) gives the top element. The target is left to
// Resolve because the group may come later in the pattern; -3 marks a name still to be looked up.
template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildRecursion()
{
    int number = 0;
    Name name;
    bool named = false;
    if (Current().IsLiteral('R')) {
        Advance();
        while (IsSpaceToken(Current()))
            Advance();
        if (Current().IsLiteral('<') || Current().IsLiteral('\'')) {
            const unsigned int closer = Current().IsLiteral('<') ? '>' : '\'';
            Advance();
            ReadName(closer, name);
            named = !IsDecimal(name, number);
        } else {
            ReadNumber(0, number);
        }
    } else {
        ReadNumber(0, number);
    }
    auto* recursion = Make<CDelegateElxT<CHART>>(named ? -3 : number);
    if (named && !recursion->m_szNamed.Append(name.GetBuffer(), name.GetSize()))
        throw std::bad_alloc();
    Add(m_pattern.m_recursivelist, recursion);
    while (!Current().IsEnd() && !Current().IsMeta(')'))
        Advance();
    return recursion;
}

// The inner text may be a number, a group name or a pattern, and names cannot be judged before all
// groups are known. So it is kept as raw text and also built as a look-ahead: (?(1)a|b) tests
// group 1, while (?(ab)c|d) tests group ab if Resolve finds one and otherwise looks ahead for ab.
template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildCondition()
{
    auto* condition = Make<CConditionElxT<CHART>>();
    if (m_lex.Next().IsMeta('?')) {
        // (?(?=...)yes|no) and the other look-arounds.
        condition->m_pelxask = BuildGroup();
    } else {
        Advance(); // '('
        const int start = Current().pos;
        const int savedFlags = m_pattern.m_nFlags;
        // The test reads forwards even inside a look-behind. Restoring the flags afterwards also
        // drops an inline modifier set within it.
        m_pattern.m_nFlags &= ~RIGHTTOLEFT;
        ElxInterface* ahead = BuildAlternative();
        m_pattern.m_nFlags = savedFlags;
        // The end token's pos is the pattern length, so the copied text stays in range when the
        // closing parenthesis is missing.
        const int end = Current().pos;
        if (Current().IsMeta(')'))
            Advance();

        Name text;
        for (int pos = start; pos < end; ++pos)
            Add(text, static_cast<CHART>(m_lex.UnitAt(pos)));
        int number = 0;
        if (IsDecimal(text, number)) {
            condition->m_nnumber = number;
        } else {
            condition->m_pelxask = Make<CAssertElxT<0>>(ahead, 1);
            if (!condition->m_szNamed.Append(text.GetBuffer(), text.GetSize()))
                throw std::bad_alloc();
            Add(m_pattern.m_namedconditionlist, condition);
        }
    }
    // The first | ends the yes part and later ones belong to the no part: a|b|c gives yes a and no
    // b|c.
    condition->m_pelxyes = BuildList();
    if (Current().IsMeta('|')) {
        Advance();
        condition->m_pelxno = BuildAlternative();
    }
    return condition;
}

// A minus turns the letters after it from setting to clearing: (?i-s) sets IGNORECASE and clears
// SINGLELINE. Other letters leave bit at 0 and so change nothing.
template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildFlags(bool& keepFlags)
{
    bool set = true;
    while (!Current().IsEnd() && !Current().IsMeta(')') && !Current().IsLiteral(':')) {
        if (Current().IsLiteral()) {
            int bit = 0;
            switch (AsciiToLower(Current().ch)) {
            case 'i': bit = IGNORECASE; break;
            case 'm': bit = MULTILINE; break;
            case 's': bit = SINGLELINE; break;
            case 'g': bit = GLOBAL; break;
            case '-': set = false; break;
            default: break;
            }
            if (set)
                m_pattern.m_nFlags |= bit;
            else
                m_pattern.m_nFlags &= ~bit;
        }
        Advance();
    }
    if (Current().IsLiteral(':')) {
        Advance();
        keepFlags = false;
        return BuildAlternative();
    }
    // (?flags): the rest of the enclosing group takes them.
    keepFlags = true;
    return Stock(0);
}

// The template bodies are in this .cpp file, so a member called from another translation unit
// needs its line here or the link fails.
#define PONDRA_INSTANTIATE_GROUP_FORMS(CHART)                                                      \
    template ElxInterface* CPatternBuilderT<CHART>::BuildGroup();                                 \
    template ElxInterface* CPatternBuilderT<CHART>::BuildCaptureGroup(int, const CBufferT<CHART>*);     \
    template ElxInterface* CPatternBuilderT<CHART>::BuildNamedGroup(unsigned int);                \
    template ElxInterface* CPatternBuilderT<CHART>::BuildLookaround(bool, bool);                  \
    template void CPatternBuilderT<CHART>::SkipSpaceBeforeRecursion();                           \
    template ElxInterface* CPatternBuilderT<CHART>::BuildRecursion();                             \
    template ElxInterface* CPatternBuilderT<CHART>::BuildCondition();                             \
    template ElxInterface* CPatternBuilderT<CHART>::BuildFlags(bool&);

PONDRA_INSTANTIATE_GROUP_FORMS(wchar_t)
PONDRA_INSTANTIATE_GROUP_FORMS(char16_t)

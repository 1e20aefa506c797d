/*
 * Turns the tokens into a tree of elements by recursive descent. Build starts at BuildAlternative,
 * which calls BuildList for a branch; that calls BuildRepeat for an item, and BuildRepeat calls
 * BuildSimple for whatever a quantifier may apply to. The methods share one lexer, each starting
 * at the current token and moving past what it uses. Flags are read while elements are made, so a
 * change affects what is built after it. Once m_bRefused is set, the loops over branches and items
 * stop and Build returns false without setting the top element.
 */
#include "PatternBuilderT.h"

#include "AlternativeElxT.h"
#include "AsciiCType.h"
#include "BackrefElxT.h"
#include "BoundaryElxT.h"
#include "GlobalElxT.h"
#include "GreedyElxT.h"
#include "ListElxT.h"
#include "PosixElxT.h"
#include "PossessiveElxT.h"
#include "RangeElxT.h"
#include "ReluctantElxT.h"
#include "RepeatElxT.h"
#include "StringElxT.h"

#include <climits>

namespace {
// The greatest int, so it compares like an ordinary maximum: x{2,} gets 2147483645 as its extra
// count.
const int kUnbounded = 2147483647;

bool IsQuantifier(const RegexToken& token)
{
    return token.IsMeta('{') || token.IsMeta('?') || token.IsMeta('*') || token.IsMeta('+');
}

bool EndsSequence(const RegexToken& token)
{
    return token.IsEnd() || token.IsMeta('|') || token.IsMeta(')');
}
} // namespace

template <class CHART>
CPatternBuilderT<CHART>::CPatternBuilderT(CPatternT<CHART>& pattern)
    : m_pattern(pattern), m_nNesting(0), m_nGroupCount(0), m_nMaxPlainNumber(0), m_bRefused(false)
{
}

template <class CHART>
bool CPatternBuilderT<CHART>::Build(const CHART* pattern, int length)
{
    // The lexer is given the address of the flags, so they are cleared before it is reset.
    m_pattern.m_nFlags = 0;
    m_pattern.m_nMaxNumber = 0;
    m_pattern.m_nNextNamed = 0;
    m_lex.Reset(pattern, length, &m_pattern.m_nFlags);

    ElxInterface* top = BuildAlternative();
    if (m_bRefused)
        return false;
    // Runs after the whole pattern is read, because a reference may stand to the left of the group
    // it means.
    Resolve(top);
    if (m_bRefused)
        return false;
    m_pattern.m_pTopElx = top;
    return true;
}

template <class CHART>
bool CPatternBuilderT<CHART>::Refuse()
{
    m_bRefused = true;
    return false;
}

template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::Stock(int kind)
{
    // Kinds 1 to 8 have a right-to-left twin 8 places higher, so \d goes from 7 to 15. Kind 0,
    // used where there is nothing to match, has no twin.
    if (kind >= 1 && kind <= 8 && Flag(RIGHTTOLEFT))
        kind += 8;
    return m_pattern.GetStockElx(kind);
}

// ---- alternatives, sequences, repeats

template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildAlternative()
{
    if (m_bRefused || Current().IsEnd())
        return Stock(0);
    ElxInterface* first = BuildList();
    // A single branch is returned as it is, without an alternative around it.
    if (!Current().IsMeta('|'))
        return first;
    auto* alternative = Make<CAlternativeElxT<0>>();
    Add(alternative->m_elxlist, first);
    while (!m_bRefused && Current().IsMeta('|')) {
        Advance();
        // An empty branch still gets an entry: for "a|", BuildList sees the end at once and
        // supplies stock element 0.
        Add(alternative->m_elxlist, BuildList());
    }
    return alternative;
}

template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildList()
{
    if (m_bRefused || EndsSequence(Current()))
        return Stock(0);
    // Read before the first item, so a flag change further along in this sequence does not turn
    // the list around.
    const int rtl = Flag(RIGHTTOLEFT);
    ElxInterface* first = nullptr;
    CListElxT<0>* list = nullptr;
    while (!m_bRefused && !EndsSequence(Current())) {
        const int before = Current().pos;
        ElxInterface* element = BuildRepeat();
        if (Current().pos == before && !Current().IsEnd())
            Advance(); // never stall on a token no rule took
        if (!first) {
            first = element;
        } else {
            // The list is made only when a second item turns up. Items are stored in pattern order
            // even for right to left, since CListElxT reverses the order itself when matching.
            if (!list) {
                list = Make<CListElxT<0>>(rtl);
                Add(list->m_elxlist, first);
            }
            Add(list->m_elxlist, element);
        }
    }
    if (list)
        return list;
    return first ? first : Stock(0);
}

template <class CHART>
void CPatternBuilderT<CHART>::ReadBraces(int& minimum, int& maximum)
{
    // The text up to "}", as 8-bit characters.
    CBufferT<unsigned char> text;
    while (!Current().IsEnd() && !Current().IsMeta('}')) {
        const unsigned int c = Current().ch;
        // Anything above 255 becomes 0 instead of being cut to its low byte, which could pass for
        // a digit: 0x131 would turn into 0x31, the digit 1.
        Add(text, static_cast<unsigned char>(c > 255 ? 0 : c));
        Advance();
    }
    if (Current().IsMeta('}'))
        Advance();

    int i = 0;
    const int n = text.GetSize();
    auto skipSpace = [&] {
        while (i < n && AsciiIsSpace(text[i]))
            ++i;
    };
    auto readNumber = [&](int& value) {
        int digits = 0;
        value = 0;
        // Six digits keep the value at 999999 or less, so the multiplication cannot overflow.
        while (i < n && digits < 6 && AsciiIsDigit(text[i])) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        return digits > 0;
    };
    skipSpace();
    if (!readNumber(minimum)) {
        minimum = maximum = 0;
        return;
    }
    skipSpace();
    if (i < n && text[i] == ',') {
        ++i;
        skipSpace();
        // A comma with no number after it leaves the repeat open: "2," gives 2 and kUnbounded,
        // "2,5" gives 2 and 5, and "2" gives 2 twice.
        if (!readNumber(maximum))
            maximum = kUnbounded;
    } else {
        maximum = minimum;
    }
}

template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildRepeat()
{
    ElxInterface* element = BuildSimple();
    if (m_bRefused)
        return element;

    int minimum = 0;
    int maximum = 0;
    // This is a copy because Current() returns a reference to the lexer's token and the branches
    // below advance the lexer.
    const RegexToken quantifier = Current();
    if (quantifier.IsMeta('*')) {
        minimum = 0;
        maximum = kUnbounded;
        Advance();
    } else if (quantifier.IsMeta('+')) {
        minimum = 1;
        maximum = kUnbounded;
        Advance();
    } else if (quantifier.IsMeta('?')) {
        minimum = 0;
        maximum = 1;
        Advance();
    } else if (quantifier.IsMeta('{')) {
        Advance();
        ReadBraces(minimum, maximum);
    } else {
        return element;
    }

    // Reversed bounds are accepted by raising the maximum, so {5,2} acts as {5,5}. This also keeps
    // the extra count below from going negative.
    if (maximum < minimum)
        maximum = minimum;
    // The element is left out of the tree, but the pattern's object list still holds it.
    if (maximum == 0)
        return Stock(0);
    if (minimum == maximum) {
        auto* repeat = Make<CRepeatElxT<0>>(element, minimum);
        // With equal bounds there is no choice between more and fewer iterations, so a trailing
        // "?" or "+" changes nothing. It is consumed here so that it is not taken for the next
        // item.
        if (Current().IsMeta('?') || Current().IsMeta('+'))
            Advance();
        return repeat;
    }
    // The repeat classes take the minimum and what may come on top of it: {2,5} becomes 2 and 3.
    const int extra = maximum - minimum;
    if (Current().IsMeta('?')) {
        Advance();
        return Make<CReluctantElxT<0>>(element, minimum, extra);
    }
    if (Current().IsMeta('+')) {
        Advance();
        return Make<CPossessiveElxT<0>>(element, minimum, extra);
    }
    return Make<CGreedyElxT<0>>(element, minimum, extra);
}

// ---- simple elements

template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildSimple()
{
    const RegexToken token = Current();
    if (token.IsEnd())
        return Stock(0);
    if (token.IsLiteral())
        return BuildLiteralRun();
    // Literals have been dealt with above, so 'w' here is the class \w and not the letter.
    switch (token.ch) {
    case '(':
        return BuildGroup();
    case '[':
        return BuildClass();
    case '.':
        Advance();
        return Stock(Flag(SINGLELINE) ? 1 : 2);
    case 'w': Advance(); return Stock(3);
    case 'W': Advance(); return Stock(4);
    case 's': Advance(); return Stock(5);
    case 'S': Advance(); return Stock(6);
    case 'd': Advance(); return Stock(7);
    case 'D': Advance(); return Stock(8);
    case '^': case '$': case 'A': case 'Z': case 'z': case 'b': case 'B': case 'G':
        return BuildAnchor();
    case '\\': case 'k': case 'g':
        return BuildBackref();
    default: {
        // A quantifier with nothing before it, "}" and the like stand for themselves.
        Advance();
        const CHART c = static_cast<CHART>(token.ch);
        return Make<CStringElxT<CHART>>(&c, 1, Flag(RIGHTTOLEFT), Flag(IGNORECASE));
    }
    }
}

template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildLiteralRun()
{
    Name text;
    for (;;) {
        // A literal that a quantifier follows stands alone.
        const bool quantified = IsQuantifier(m_lex.Next());
        if (quantified && text.GetSize() > 0)
            break;
        Add(text, static_cast<CHART>(Current().ch));
        Advance();
        if (quantified || !Current().IsLiteral())
            break;
    }
    return Make<CStringElxT<CHART>>(text.GetBuffer(), text.GetSize(), Flag(RIGHTTOLEFT), Flag(IGNORECASE));
}

template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildAnchor()
{
    const unsigned int c = Current().ch;
    Advance();
    const bool multiline = Flag(MULTILINE) != 0;
    switch (c) {
    case '^': return Make<CBoundaryElxT<CHART>>(multiline ? BOUNDARY_LINE_START : BOUNDARY_TEXT_START, 1);
    case '$': return Make<CBoundaryElxT<CHART>>(multiline ? BOUNDARY_LINE_END : BOUNDARY_TEXT_END_OR_FINAL_BREAK, 1);
    case 'A': return Make<CBoundaryElxT<CHART>>(BOUNDARY_TEXT_START, 1);
    case 'Z': return Make<CBoundaryElxT<CHART>>(BOUNDARY_TEXT_END_OR_FINAL_BREAK, 1);
    case 'z': return Make<CBoundaryElxT<CHART>>(BOUNDARY_TEXT_END, 1);
    case 'b': return Make<CBoundaryElxT<CHART>>(BOUNDARY_WORD, 1);
    case 'B': return Make<CBoundaryElxT<CHART>>(BOUNDARY_WORD, 0);
    default: // 'G'
        // Without the global flag, \G puts no condition on the position and becomes stock element
        // 0.
        if (Flag(GLOBAL))
            return Make<CGlobalElxT<0>>();
        return Stock(0);
    }
}

template <class CHART>
int CPatternBuilderT<CHART>::ReadNumber(int maxDigits, int& value)
{
    int digits = 0;
    value = 0;
    while ((maxDigits == 0 || digits < maxDigits) && Current().IsLiteral() && AsciiIsDigit(Current().ch)) {
        const int d = static_cast<int>(Current().ch - '0');
        // The test is made before multiplying, so nothing overflows. At 214748364 a digit 7 still
        // fits and gives INT_MAX exactly, while an 8 saturates. Once at INT_MAX, the value stays
        // there however many digits follow.
        value = value > (INT_MAX - d) / 10 ? INT_MAX : value * 10 + d;
        Advance();
        ++digits;
    }
    return digits;
}

template <class CHART>
bool CPatternBuilderT<CHART>::IsDecimal(const Name& name, int& value)
{
    // The value is written even when the answer is false: "12a" leaves 12 behind. Callers must go
    // by the result and not by the value.
    value = 0;
    if (name.GetSize() == 0)
        return false;
    for (int i = 0; i < name.GetSize(); ++i) {
        const unsigned int c = CBufferRefT<CHART>::UnitOf(name[i]);
        if (!AsciiIsDigit(c))
            return false;
        const int d = static_cast<int>(c - '0');
        value = value > (INT_MAX - d) / 10 ? INT_MAX : value * 10 + d;
    }
    return true;
}

template <class CHART>
void CPatternBuilderT<CHART>::ReadName(unsigned int closer, Name& name)
{
    // A name without its closer runs to the end of the pattern and is accepted as it stands.
    while (!Current().IsEnd() && !Current().IsLiteral(closer)) {
        Add(name, static_cast<CHART>(Current().ch));
        Advance();
    }
    if (Current().IsLiteral(closer))
        Advance();
}

template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildBackref()
{
    const unsigned int kind = Current().ch;
    Advance();
    const int rtl = Flag(RIGHTTOLEFT);
    const int icase = Flag(IGNORECASE);
    // References for which the pattern gives no number are made with -3.
    int number = -3;
    if (kind == '\\') {
        // At most three digit tokens belong to the number; a fourth is left for the next item.
        ReadNumber(3, number);
        return Make<CBackrefElxT<CHART>>(number, rtl, icase);
    }
    // \k or \g: <name> or 'name'; a decimal name is a number.
    Name name;
    if (Current().IsLiteral('<') || Current().IsLiteral('\'')) {
        const unsigned int closer = Current().IsLiteral('<') ? '>' : '\'';
        Advance();
        ReadName(closer, name);
        if (IsDecimal(name, number))
            return Make<CBackrefElxT<CHART>>(number, rtl, icase);
        auto* backref = Make<CBackrefElxT<CHART>>(-3, rtl, icase);
        if (!backref->m_szNamed.Append(name.GetBuffer(), name.GetSize()))
            throw std::bad_alloc();
        // The group with this name may not have been read yet, so the reference is listed for
        // later and keeps its name until then.
        Add(m_pattern.m_namedbackreflist, backref);
        return backref;
    }
    return Make<CBackrefElxT<CHART>>(-3, rtl, icase);
}

// ---- character classes

template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildPosix()
{
    // Callers have already moved past the "[", so the current token is the colon.
    Advance(); // ':'
    int positive = 1;
    if (Current().IsMeta('^')) {
        positive = 0;
        Advance();
    }
    CBufferT<unsigned int> text;
    while (!Current().IsEnd() && !Current().IsMeta(']')) {
        Add(text, Current().ch);
        Advance();
    }
    // Takes one "]" only. Inside a larger class, the next one is left for BuildClass to find.
    if (Current().IsMeta(']'))
        Advance();
    return Make<CPosixElxT<CHART>>(CPosixElxT<CHART>::FindClassifier(text.GetBuffer(), text.GetSize()),
                                   Flag(RIGHTTOLEFT), positive);
}

template <class CHART>
ElxInterface* CPatternBuilderT<CHART>::BuildClass()
{
    Advance(); // '['
    if (Current().IsMeta(':'))
        return BuildPosix();

    auto* range = Make<CRangeElxT<CHART>>(Flag(RIGHTTOLEFT), 1);
    if (Current().IsMeta('^')) {
        range->m_bpositive = 0;
        Advance();
    }
    while (!Current().IsEnd() && !Current().IsMeta(']')) {
        const RegexToken token = Current();
        // A range needs a literal on both sides of the dash. In "[a-]" the token after the dash is
        // not a literal, so a and then the dash are added as single characters.
        if (token.IsLiteral() && m_lex.Next().IsMeta('-') && m_lex.NextButOne().IsLiteral()) {
            // Bounds go in as pairs, lower then upper as written. Both are read before advancing,
            // since each Advance shifts what the lookahead returns.
            Add(range->m_ranges, static_cast<CHART>(token.ch));
            Add(range->m_ranges, static_cast<CHART>(m_lex.NextButOne().ch));
            Advance();
            Advance();
            Advance();
            continue;
        }
        if (token.IsMeta('[') && m_lex.Next().IsMeta(':')) {
            Advance();
            Add(range->m_embeds, BuildPosix());
            continue;
        }
        int stock = 0;
        // Only special tokens can name a stock class, so a plain letter w stays a character.
        if (token.special) {
            switch (token.ch) {
            case '.': stock = Flag(SINGLELINE) ? 1 : 2; break;
            case 'w': stock = 3; break;
            case 'W': stock = 4; break;
            case 's': stock = 5; break;
            case 'S': stock = 6; break;
            case 'd': stock = 7; break;
            case 'D': stock = 8; break;
            default: break;
            }
        }
        // Zero means that no stock class was found. This sends plain literals to m_chars, and also
        // special tokens without a class meaning here, such as a "^" that is not in first place.
        if (stock)
            Add(range->m_embeds, Stock(stock));
        else
            Add(range->m_chars, static_cast<CHART>(token.ch));
        Advance();
    }
    if (Current().IsMeta(']'))
        Advance();
    // Has to follow the loop, because it works on the characters and ranges collected so far.
    if (Flag(IGNORECASE))
        range->WidenForIgnoreCase();
    return range;
}

// The member bodies are in a source file and not in the header, so a further character type needs
// its own line here.
template class CPatternBuilderT<wchar_t>;
template class CPatternBuilderT<char16_t>;

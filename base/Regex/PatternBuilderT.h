#pragma once
// Compiles a pattern into a CPatternT: the grammar (alternatives, sequences,
// repeats, simple elements, classes, anchors, back-references and the group
// forms) over the tokens of CRegexLexerT, then the resolution of group
// numbers, names and recursion targets. Elements are made in the pattern's
// element store; running out of memory throws std::bad_alloc, which the
// CPatternT constructor turns into a refused pattern.
#include "BufferT.h"
#include "PatternT.h"
#include "RegexLexerT.h"

#include <new>

template <class CHART> class CBracketElxT;

template <class CHART>
class CPatternBuilderT {
public:
    explicit CPatternBuilderT(CPatternT<CHART>& pattern);

    // Compiles `length` units of `pattern`; false when the pattern is refused.
    bool Build(const CHART* pattern, int length);

private:
    typedef CBufferT<CHART> Name;

    // The grammar (PatternBuilderT.cpp).
    ElxInterface* BuildAlternative();
    ElxInterface* BuildList();
    ElxInterface* BuildRepeat();
    ElxInterface* BuildSimple();
    ElxInterface* BuildLiteralRun();
    ElxInterface* BuildClass();
    ElxInterface* BuildPosix();
    ElxInterface* BuildAnchor();
    ElxInterface* BuildBackref();
    void ReadBraces(int& minimum, int& maximum);

    // Group forms (PatternBuilderTGroups.cpp).
    ElxInterface* BuildGroup();
    ElxInterface* BuildCaptureGroup(int number, const Name* name);
    ElxInterface* BuildNamedGroup(unsigned int closer);
    ElxInterface* BuildLookaround(bool behind, bool positive);
    ElxInterface* BuildRecursion();
    ElxInterface* BuildCondition();
    ElxInterface* BuildFlags(bool& keepFlags);
    void SkipSpaceBeforeRecursion();

    // Resolution of numbers, names and targets (PatternBuilderTResolve.cpp).
    void Resolve(ElxInterface* top);
    int FindNamedNumber(const Name& name) const;
    ElxInterface* FindGroup(int number) const;
    static CBracketElxT<CHART>* Bracket(CListElxT<0>* group, int which);

    // Helpers.
    template <class E, class... Args>
    E* Make(Args&&... args);
    template <class T>
    static void Add(CBufferT<T>& buffer, const T& value);
    ElxInterface* Stock(int kind);
    void Advance() { m_lex.Advance(); }
    const RegexToken& Current() const { return m_lex.Current(); }
    // Reads tokens up to the literal `closer` (consumed) or the end.
    void ReadName(unsigned int closer, Name& name);
    // Reads literal digit tokens (at most `maxDigits`, 0: no limit); the
    // value saturates at INT_MAX. Returns the number of digits.
    int ReadNumber(int maxDigits, int& value);
    static bool IsDecimal(const Name& name, int& value);
    bool Refuse();
    int Flag(int bit) const { return (m_pattern.m_nFlags & bit) ? 1 : 0; }

    CPatternT<CHART>& m_pattern;
    CRegexLexerT<CHART> m_lex;
    int m_nNesting;
    int m_nGroupCount;     // numbers given to plain groups so far
    int m_nMaxPlainNumber; // highest number of a plain or decimal-named group
    bool m_bRefused;
    CBufferT<CListElxT<0>*> m_plainlist;
};

template <class CHART>
template <class E, class... Args>
E* CPatternBuilderT<CHART>::Make(Args&&... args)
{
    E* element = new E(static_cast<Args&&>(args)...);
    if (!m_pattern.m_objlist.Push(element)) {
        delete element;
        throw std::bad_alloc();
    }
    return element;
}

template <class CHART>
template <class T>
void CPatternBuilderT<CHART>::Add(CBufferT<T>& buffer, const T& value)
{
    if (!buffer.Push(value))
        throw std::bad_alloc();
}

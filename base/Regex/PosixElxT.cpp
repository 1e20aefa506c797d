/*
 * Matches one code unit by asking a classifier function. FindClassifier turns a class name into
 * that function, the constructor stores it with direction and polarity, and TryMatch applies it to
 * the unit after or before the position. An element without a classifier fails even when negated.
 */
#include "PosixElxT.h"

#include "AsciiCType.h"
#include "BufferRefT.h"
#include "MatchContext.h"

template <class CHART>
CPosixElxT<CHART>::CPosixElxT(Classifier classifier, int righttoleft, int positive)
    : m_posixfun(classifier), m_brighttoleft(righttoleft), m_bpositive(positive)
{
}

// The names include their closing colon, so a longer word cannot pass as a shorter one: "alpha:]"
// is found, while "alphax:]" fails at the x. Text after the colon is not looked at, and case
// matters.
template <class CHART>
typename CPosixElxT<CHART>::Classifier CPosixElxT<CHART>::FindClassifier(const unsigned int* text, int length)
{
    static const struct {
        const char* name;
        Classifier classifier;
    } kClasses[] = {
        {"alnum:", AsciiIsAlnum}, {"alpha:", AsciiIsAlpha}, {"ascii:", AsciiIsAscii}, {"cntrl:", AsciiIsCntrl},
        {"digit:", AsciiIsDigit}, {"graph:", AsciiIsGraph}, {"lower:", AsciiIsLower}, {"print:", AsciiIsPrint},
        {"punct:", AsciiIsPunct}, {"space:", AsciiIsSpace}, {"upper:", AsciiIsUpper}, {"xdigit:", AsciiIsXDigit},
        {"blank:", AsciiIsBlank},
    };
    for (const auto& entry : kClasses) {
        int i = 0;
        while (entry.name[i] && i < length && text[i] == static_cast<unsigned char>(entry.name[i]))
            ++i;
        if (!entry.name[i])
            return entry.classifier;
    }
    return nullptr;
}

// Failure leaves the position untouched. At the edge of the text there is no unit to test, so a
// negated class fails there too.
template <class CHART>
int CPosixElxT<CHART>::TryMatch(CMatchContext& context) const
{
    if (context.m_bAborted || !m_posixfun)
        return 0;
    const int pos = context.m_nCurrentPos;
    const int at = m_brighttoleft ? pos - 1 : pos;
    if (at < 0 || at >= context.m_nTextLength)
        return 0;
    const bool hit = m_posixfun(CBufferRefT<CHART>::UnitOf(context.Text<CHART>()[at])) != 0;
    if (hit != (m_bpositive != 0))
        return 0;
    context.m_nCurrentPos = m_brighttoleft ? pos - 1 : pos + 1;
    return 1;
}

// One unit can match in just one way, so backtracking only takes back the step of the earlier
// TryMatch.
template <class CHART>
int CPosixElxT<CHART>::TryNext(CMatchContext& context) const
{
    context.m_nCurrentPos += m_brighttoleft ? 1 : -1;
    return 0;
}

template class CPosixElxT<wchar_t>;
template class CPosixElxT<char16_t>;

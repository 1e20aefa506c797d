#pragma once
// A [:name:] class: one character accepted by an ASCII classifier (or
// refused by it, for [:^name:]). A class with an unknown name has no
// classifier and never matches.
#include "ElxInterface.h"

template <class CHART>
class CPosixElxT : public ElxInterface {
public:
    typedef int (*Classifier)(unsigned int);

    CPosixElxT(Classifier classifier, int righttoleft, int positive);

    int TryMatch(CMatchContext& context) const override;
    int TryNext(CMatchContext& context) const override;

    // The classifier of a class text such as "alpha:]" (the text after the
    // colon and the optional ^), or null for an unknown name.
    static Classifier FindClassifier(const unsigned int* text, int length);

    Classifier m_posixfun;
    int m_brighttoleft;
    int m_bpositive;
};

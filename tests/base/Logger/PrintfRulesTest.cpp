// The whole Windows code base formats with Microsoft printf rules: in a wide
// format %s is a wide string and %S a narrow one. This holds only while the
// build keeps MinGW's ISO printf family out (__USE_MINGW_ANSI_STDIO=0).
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>

TEST(PrintfRules, WideAndNarrowFormatsFollowMicrosoftRules)
{
    wchar_t wide[64];
    swprintf(wide, 64, L"%s|%S|%c", L"wide", "narrow", L'w');
    EXPECT_STREQ(L"wide|narrow|w", wide);

    char narrow[64];
    snprintf(narrow, sizeof narrow, "%s|%S", "narrow", L"wide");
    EXPECT_STREQ("narrow|wide", narrow);
}

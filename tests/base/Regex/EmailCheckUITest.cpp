// The window code passes the toolkit's string; it converts to the pointer
// form of the check, so the regex library needs nothing of the toolkit.
#include "EmailCheck.h"
#include "Utils/UIString.h"

#include <gtest/gtest.h>

TEST(EmailCheckUI, TakesTheToolkitString)
{
    EXPECT_TRUE(IsValidEmail(SkinUI::CUIString(L"user@example.com")));
    EXPECT_FALSE(IsValidEmail(SkinUI::CUIString(L"user@example")));
    EXPECT_FALSE(IsValidEmail(SkinUI::CUIString()));

    // Long enough to live on the heap.
    SkinUI::CUIString longAddress;
    for (int i = 0; i < 100; ++i)
        longAddress += L"ab";
    longAddress += L"@example.org";
    ASSERT_TRUE(longAddress.IsOnHeap());
    EXPECT_TRUE(IsValidEmail(longAddress));
}

/*
 * Checks the rewriting of Microsoft printf formats into ISO ones, for wide and narrow format
 * strings.
 */
#include "MsFormat.h"

#include <gtest/gtest.h>

TEST(MsFormat, WideFormatsSwapStringWidths)
{
    // In a wide format a plain %s becomes %ls and %S becomes %s, while flags, width and precision
    // stay. "%%" and a lone trailing percent sign pass through unchanged.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"%s", L"%ls"},           {L"%S", L"%s"},           {L"%c %C", L"%lc %c"},
        {L"%hs %ws %ls", L"%s %ls %ls"}, {L"%-10.3s|", L"%-10.3ls|"}, {L"100%% %d", L"100%% %d"},
        {L"%I64u %I64d", L"%llu %lld"}, {L"%Iu %I32d", L"%zu %d"},  {L"%05lu %x", L"%05lu %x"},
        {L"%*.*s", L"%*.*ls"},      {L"tail %", L"tail %"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.second), MsFormatToIso(c.first, true)) << c.first;
}

TEST(MsFormat, NarrowFormatsKeepNarrowStrings)
{
    const std::pair<const char*, const char*> cases[] = {
        {"%s", "%s"}, {"%S", "%ls"}, {"%C", "%lc"}, {"%hs %ws", "%s %ls"}, {"%I64d", "%lld"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(c.second), MsFormatToIso(c.first)) << c.first;
}

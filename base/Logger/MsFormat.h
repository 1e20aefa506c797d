#pragma once
// Rewrites a printf format written with Microsoft rules into the ISO rules
// of the C library on POSIX, so one format text means the same everywhere.
//   wide format:   %s -> %ls, %c -> %lc, %S -> %s, %C -> %c
//   narrow format: %S -> %ls, %C -> %lc
//   both:          %hs/%hc -> narrow, %ws/%wc -> wide, %I64 -> %ll, %I32 -> (none), %I -> %z
#include <string>

std::wstring MsFormatToIso(const wchar_t* format, bool wideFormat);
std::string MsFormatToIso(const char* format);

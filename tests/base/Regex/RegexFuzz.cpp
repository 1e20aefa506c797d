// libFuzzer target: compiles a pattern and matches a text with it, through
// both character types, and checks that the answers agree and that every
// reported group lies inside the text; a pattern the strict ECMAScript check
// accepts must also compile, and both character types must agree on it.
// Built only by scripts/fuzz.sh (clang, -fsanitize=fuzzer,address,undefined).
//
// Input: the pattern, a 0 byte, the text. Each byte is one code unit, except
// that 0xFF takes the next two bytes as one 16-bit unit (big-endian), so
// surrogates and other non-ASCII units occur. Sizes stay small and repeat
// counts below 100, so that slow backtracking does not hide crashes.
#include "EcmaScriptSyntax.h"
#include "EmailCheck.h"
#include "PatternT.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
const size_t kMaxPattern = 40;
const size_t kMaxText = 12;

std::u16string Decode(const uint8_t*& data, const uint8_t* end)
{
    std::u16string units;
    while (data < end) {
        unsigned int unit = *data++;
        if (unit == 0xFF && end - data >= 2) {
            unit = (static_cast<unsigned int>(data[0]) << 8) | data[1];
            data += 2;
        }
        if (unit == 0)
            break;
        units += static_cast<char16_t>(unit);
    }
    return units;
}

bool HasLongNumber(const std::u16string& pattern)
{
    int run = 0;
    for (char16_t c : pattern) {
        run = (c >= u'0' && c <= u'9') ? run + 1 : 0;
        if (run > 2)
            return true;
    }
    return false;
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckResult(const CMatchResult& result, int maxGroup, size_t length)
{
    if (!result.IsMatched()) {
        Check(result.GetSize() == 0);
        return;
    }
    Check(result.GetSize() == 2 * maxGroup + 4);
    Check(result.MaxGroupNumber() == maxGroup);
    Check(result.GetGroupStart(0) == 0 && result.GetGroupEnd(0) == static_cast<int>(length));
    for (int g = 1; g <= maxGroup; ++g) {
        const int start = result.GetGroupStart(g);
        const int end = result.GetGroupEnd(g);
        Check((start == -1 && end == -1) || (0 <= start && start <= end && end <= static_cast<int>(length)));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* cursor = data;
    const uint8_t* end = data + size;
    const std::u16string pattern = Decode(cursor, end);
    const std::u16string text = Decode(cursor, end);
    if (pattern.size() > kMaxPattern || text.size() > kMaxText || HasLongNumber(pattern))
        return -1; // not worth keeping in the corpus

    const CPatternT<char16_t> narrow(pattern.c_str());
    const CMatchResult narrowResult = narrow.MatchWhole(text.c_str());
    CheckResult(narrowResult, narrow.GetMaxGroupNumber(), text.size());

    const std::wstring widePattern(pattern.begin(), pattern.end());
    const std::wstring wideText(text.begin(), text.end());
    const CPatternT<wchar_t> wide(widePattern.c_str());
    const CMatchResult wideResult = wide.MatchWhole(wideText.c_str());
    Check(wide.GetMaxGroupNumber() == narrow.GetMaxGroupNumber());
    Check(wideResult.GetSize() == narrowResult.GetSize());
    for (int i = 0; i < narrowResult.GetSize(); ++i)
        Check(wideResult[i] == narrowResult[i]);

    const int fault = FindEcmaScriptSyntaxError(pattern.c_str(), static_cast<int>(pattern.size()));
    Check(fault == FindEcmaScriptSyntaxError(widePattern.c_str(), static_cast<int>(widePattern.size())));
    Check(fault >= -1 && fault <= static_cast<int>(pattern.size()));
    if (fault < 0)
        Check(narrow.GetMaxGroupNumber() >= 0);

    IsValidEmail(wideText);
    return 0;
}

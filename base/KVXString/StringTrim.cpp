/*
 * Trims by locating the first and last characters that differ from the given one and keeping the
 * span between them; text made only of that character, or empty text, ends up empty.
 */
#include "StringTrim.h"

namespace {
template <typename S, typename C>
void TrimChar(S& text, C ch)
{
    const auto first = text.find_first_not_of(ch);
    if (first == S::npos) {
        text.clear();
        return;
    }
    const auto last = text.find_last_not_of(ch);
    text = text.substr(first, last - first + 1);
}
} // namespace

void TrimCharW(std::wstring& text, wchar_t ch) { TrimChar(text, ch); }
void TrimCharA(std::string& text, char ch) { TrimChar(text, ch); }

/*
 * Copies a printf format in one pass and rewrites the parts that Microsoft and ISO rules read
 * differently. Both overloads share Translate, which copies flags, width and precision, gathers
 * the length modifiers, and then lets the conversion letter decide what to emit. A null format
 * gives an empty string.
 */
#include "MsFormat.h"

namespace {

template <typename C>
bool IsOneOf(C c, const char* set)
{
    for (; *set; ++set)
        if (c == static_cast<C>(*set)) return true;
    return false;
}

template <typename C>
std::basic_string<C> Translate(const C* f, bool wideFormat)
{
    std::basic_string<C> out;
    if (!f) return out;
    while (*f) {
        if (*f != C('%')) {
            out += *f++;
            continue;
        }
        out += *f++;
        // The first percent sign is already copied; a literal "%%" takes no argument and must not
        // be read as a conversion.
        if (*f == C('%')) {
            out += *f++;
            continue;
        }
        // flags, width, precision pass through unchanged
        while (*f && IsOneOf(*f, "-+ #0")) out += *f++;
        while (*f && (IsOneOf(*f, "0123456789*"))) out += *f++;
        if (*f == C('.')) {
            out += *f++;
            while (*f && IsOneOf(*f, "0123456789*")) out += *f++;
        }
        // length modifiers: 0 none, 'h' narrow, 'w' wide, or an integer size
        int charSize = 0;
        // Held back until the conversion letter is known: numeric conversions get it, while
        // strings and characters drop it and use charSize. "%I64d" gathers "ll" and becomes
        // "%lld".
        std::basic_string<C> length;
        for (;;) {
            if (f[0] == C('I') && f[1] == C('6') && f[2] == C('4')) { length += C('l'); length += C('l'); f += 3; }
            else if (f[0] == C('I') && f[1] == C('3') && f[2] == C('2')) { f += 3; }
            else if (f[0] == C('I')) { length += C('z'); f += 1; }
            else if (*f == C('h') && (f[1] == C('s') || f[1] == C('c') || f[1] == C('S') || f[1] == C('C'))) { charSize = 'h'; ++f; }
            else if (*f == C('w') || (*f == C('l') && (f[1] == C('s') || f[1] == C('c')))) { charSize = 'w'; ++f; }
            else if (*f && IsOneOf(*f, "hlLqjzt")) { length += *f++; }
            else break;
        }
        const C conv = *f;
        // A format that ends inside a conversion stops here, keeping what was copied: "%5" stays
        // "%5".
        if (!conv) break;
        ++f;
        if (IsOneOf(conv, "sScC")) {
            // An explicit h or w prefix wins; otherwise a lower-case letter means the format's own
            // width and an upper-case one the opposite. A narrow "%-10S" therefore becomes
            // "%-10ls".
            const bool upper = conv == C('S') || conv == C('C');
            bool wide;
            if (charSize == 'h') wide = false;
            else if (charSize == 'w') wide = true;
            else wide = wideFormat ? !upper : upper;
            if (wide) out += C('l');
            out += (conv == C('s') || conv == C('S')) ? C('s') : C('c');
        } else {
            out += length;
            out += conv;
        }
    }
    return out;
}

} // namespace

std::wstring MsFormatToIso(const wchar_t* format, bool wideFormat) { return Translate(format, wideFormat); }
std::string MsFormatToIso(const char* format) { return Translate(format, false); }

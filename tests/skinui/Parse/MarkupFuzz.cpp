// libFuzzer target: walks a text with the inline tag scanner the way the
// text layout does (tags, escapes, plain runs, raw text), reads the
// arguments of font, image and number tags, and checks that every token
// moves forward and stays inside the text. The text sits in a heap block of
// its exact size without a terminator, so the address sanitizer sees any
// read past its end. Input: see SkinTextFuzz.h.
#include "Render/MarkupScanner.h"
#include "SkinTextFuzz.h"

#include <cstdlib>
#include <cwchar>
#include <memory>

using namespace SkinUI;

namespace {

bool Inside(const TTextSlice& s, const wchar_t* text, int length)
{
    return s.length >= 0 && s.text >= text && s.text + s.length <= text + length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024) return 0;
    const uint8_t* end = data + size;
    const std::vector<wchar_t> units = DecodeUnits(data, end);
    const int length = static_cast<int>(units.size());
    std::unique_ptr<wchar_t[]> text(new wchar_t[units.size() ? units.size() : 1]);
    for (int i = 0; i < length; ++i) text[i] = units[i];

    bool raw = false;
    int pos = 0;
    while (pos < length) {
        const TMarkupToken t = ScanMarkupToken(text.get(), length, pos, raw);
        if (t.kind == MARKUP_PLAIN) {
            const int next = FindMarkupRunEnd(text.get(), length, pos, raw);
            if (next <= pos || next > length) abort();
            pos = next;
            continue;
        }
        if (t.length <= 0 || pos + t.length > length) abort();
        if (t.kind == MARKUP_OPEN) {
            if (!Inside(t.arg, text.get(), length)) abort();
            if (t.tag == L'r') raw = true;
            if (t.tag == L'f') {
                TFontTagSpec font;
                ParseFontTag(t.arg, font);
                if (wcslen(font.face) > 31) abort();
            } else if (t.tag == L'i') {
                TImageTagSpec image;
                if (ParseImageTag(t.arg, image)) {
                    if (!Inside(image.name, text.get(), length)) abort();
                    if (image.resType.length > 0 && !Inside(image.resType, text.get(), length)) abort();
                    if (image.count < 1 || image.index < 0 || image.index >= image.count) abort();
                }
            } else {
                ReadMarkupNumber(t.arg);
                TrimMarkupArg(t.arg);
            }
        } else if (t.kind == MARKUP_CLOSE && t.tag == L'r') {
            raw = false;
        }
        pos += t.length;
    }
    return 0;
}

// libFuzzer target: parses an image description and a modify text and checks
// that every slice handed out lies inside one of the two texts and every
// number is in its range. Input: the description, a 0 byte, the modify text
// (see SkinTextFuzz.h). The texts sit in heap blocks of their exact size, so
// the address sanitizer sees any read past a terminator.
#include "Render/ImageDescParser.h"
#include "SkinTextFuzz.h"

#include <cstdlib>
#include <memory>

using namespace SkinUI;

namespace {

struct Texts {
    const wchar_t* a;
    size_t aLength;
    const wchar_t* b;
    size_t bLength;
};

bool Inside(const TTextSlice& s, const wchar_t* text, size_t length)
{
    return s.length >= 0 && s.text >= text && s.text + s.length <= text + length;
}

void Check(void* context, const TImageDrawSpec& spec)
{
    const Texts* t = static_cast<const Texts*>(context);
    const bool nameOk = Inside(spec.name, t->a, t->aLength) || Inside(spec.name, t->b, t->bLength);
    const bool typeOk = spec.resType.length == 0 || Inside(spec.resType, t->a, t->aLength) ||
                        Inside(spec.resType, t->b, t->bLength);
    if (!nameOk || !typeOk || spec.fade < 0 || spec.fade > 255) abort();
}

std::unique_ptr<wchar_t[]> Terminated(const std::vector<wchar_t>& units)
{
    std::unique_ptr<wchar_t[]> text(new wchar_t[units.size() + 1]);
    for (size_t i = 0; i < units.size(); ++i) text[i] = units[i];
    text[units.size()] = L'\0';
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 512) return 0;
    const uint8_t* end = data + size;
    const std::vector<wchar_t> first = DecodeUnits(data, end);
    const std::vector<wchar_t> second = DecodeUnits(data, end);
    const std::unique_ptr<wchar_t[]> description = Terminated(first);
    const std::unique_ptr<wchar_t[]> modify = Terminated(second);
    Texts texts = {description.get(), first.size(), modify.get(), second.size()};
    ParseImageDescription(description.get(), second.empty() ? nullptr : modify.get(), Check, &texts);
    return 0;
}

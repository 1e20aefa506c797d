// The image-description parser. Each text is walked with a bounded index:
// a pair that is cut short (no "=", no opening or closing quote) ends the
// parsing of that text, and nothing past its terminator is read.
#include "Render/ImageDescParser.h"

#include "Utils/UINumberList.h"

namespace SkinUI {

bool TTextSlice::Equals(const wchar_t* other) const
{
    int i = 0;
    for (; i < length; ++i)
        if (other[i] == L'\0' || other[i] != text[i]) return false;
    return other[i] == L'\0';
}

namespace {

struct TParseState {
    TImageDrawSpec spec;
    int imageCount;
    ImageDescCallback callback;
    void* context;

    void Emit() { callback(context, spec); }
};

bool IsTrue(const TTextSlice& value) { return value.Equals(L"true"); }

void ApplyPair(TParseState& state, const TTextSlice& key, const TTextSlice& value)
{
    TImageDrawSpec& spec = state.spec;
    if (key.Equals(L"file") || key.Equals(L"res")) {
        // A second name hands over the image named before.
        if (state.imageCount > 0) state.Emit();
        spec.name = value;
        ++state.imageCount;
    } else if (key.Equals(L"restype")) {
        // The type of the image being set up ("file='101' restype='PNG'"
        // is one image), not the start of another.
        spec.resType = value;
    } else if (key.Equals(L"dest")) {
        ReadNumberList(value.text, value.length, spec.dest, 4);
        spec.destSet = true;
    } else if (key.Equals(L"source")) {
        ReadNumberList(value.text, value.length, spec.source, 4);
    } else if (key.Equals(L"corner")) {
        ReadNumberList(value.text, value.length, spec.corner, 4);
    } else if (key.Equals(L"mask")) {
        spec.mask = ReadHexColor(value.text, value.length);
    } else if (key.Equals(L"fade")) {
        int pos = 0;
        const long fade = ReadNumber(value.text, value.length, &pos, 10);
        spec.fade = fade < 0 ? 0 : (fade > 255 ? 255 : static_cast<int>(fade));
    } else if (key.Equals(L"hole")) {
        spec.hole = IsTrue(value);
    } else if (key.Equals(L"xtiled")) {
        spec.xtiled = IsTrue(value);
    } else if (key.Equals(L"ytiled")) {
        spec.ytiled = IsTrue(value);
    }
}

void ParsePairs(TParseState& state, const wchar_t* text)
{
    if (!text) return;
    int p = 0;
    while (text[p] != L'\0') {
        while (IsBlank(text[p])) ++p;
        const int keyStart = p;
        while (text[p] != L'\0' && text[p] != L'=' && !IsBlank(text[p])) ++p;
        const TTextSlice key = {text + keyStart, p - keyStart};
        while (IsBlank(text[p])) ++p;
        if (text[p] != L'=') return;
        ++p;
        while (IsBlank(text[p])) ++p;
        if (text[p] != L'\'') return;
        ++p;
        const int valueStart = p;
        while (text[p] != L'\0' && text[p] != L'\'') ++p;
        if (text[p] != L'\'') return;
        const TTextSlice value = {text + valueStart, p - valueStart};
        ++p;
        if (!value.IsEmpty()) ApplyPair(state, key, value);
        // Pairs are separated by one blank.
        if (!IsBlank(text[p])) return;
        ++p;
    }
}

int Length(const wchar_t* text)
{
    int n = 0;
    if (text)
        while (text[n] != L'\0') ++n;
    return n;
}

} // namespace

void ParseImageDescription(const wchar_t* description, const wchar_t* modify, ImageDescCallback callback,
                           void* context)
{
    TParseState state = {};
    state.spec.name.text = description ? description : L"";
    state.spec.name.length = Length(description);
    state.spec.resType.text = L"";
    state.spec.fade = 255;
    state.callback = callback;
    state.context = context;
    ParsePairs(state, description);
    ParsePairs(state, modify);
    state.Emit();
}

} // namespace SkinUI

#pragma once
// The parser of image descriptions: a bare image name, or key='value' pairs
// separated by one blank ("file='a.png' source='0,0,10,10' corner='2,2,2,2'").
// It only reads text and reports each image to draw with the settings in
// force at that point; the render engine does the drawing. Portable (no
// Win32), so it is fuzzed natively. Texts are read up to their terminating
// zero and never further.
#include <stdint.h>
#include <wchar.h>

namespace SkinUI {

// A part of a text: `length` characters from `text` (not terminated).
struct TTextSlice {
    const wchar_t* text;
    int length;

    bool IsEmpty() const { return length <= 0; }
    bool Equals(const wchar_t* other) const;
};

// The settings of one image to draw. Slices point into the parsed texts.
struct TImageDrawSpec {
    TTextSlice name;     // "file" or "res"; the whole description by default
    TTextSlice resType;  // "restype"; empty means a skin file
    bool destSet;        // "dest" was given (else the control's rectangle)
    long dest[4];        // relative to the control's left and top
    long source[4];      // all 0 = the whole image
    long corner[4];
    uint32_t mask;
    int fade;            // 0..255
    bool hole;
    bool xtiled;
    bool ytiled;
};

// Called for every image the description names, in order; `context` is the
// caller's. The answers are collected by the caller, not the parser.
typedef void (*ImageDescCallback)(void* context, const TImageDrawSpec& spec);

// Parses `description`, then `modify` (may be null; its pairs override or
// extend the first text's), calling `callback` for each image: a second
// "file" or "res" hands over the image set up so far, and the image set up
// last is handed over at the end; a "restype" gives the image being set up
// its type. Settings carry
// over from one image to the next.
void ParseImageDescription(const wchar_t* description, const wchar_t* modify, ImageDescCallback callback,
                           void* context);

} // namespace SkinUI

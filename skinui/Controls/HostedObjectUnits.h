#pragma once
// The units the hosted native objects (ActiveX objects, the rich-text
// services) take.
#include <windows.h>

namespace SkinUI {

// HIMETRIC units (0.01 mm) in an inch.
const LONG kHimetricPerInch = 2540;

// A skin colour (0xAARRGGBB) as a GDI colour; the alpha is dropped.
inline COLORREF ArgbToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

} // namespace SkinUI

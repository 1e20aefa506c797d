#pragma once
// GDI+ for the controls that draw through it. The headers read min and max
// unqualified, which NOMINMAX takes away from the global namespace.
#include <windows.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <objidl.h> // GDI+'s declarations use the COM property types
#include <gdiplus.h>

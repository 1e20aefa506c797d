#pragma once
// Helpers of the extra controls' window tests: a skin text built into a
// test window, and waiting for a pop-up window of the test to open or go.
#include "ControlTestSupport.h"

#include "Core/ControlUI.h"

#include <string>

// Builds the controls of a skin text ("<Window>...</Window>") with the
// window's paint manager and opens the window with them; null on failure.
SkinUI::CControlUI* OpenSkin(CHookedWindow& window, const std::wstring& xml);
// Clicks a client point of a window with real input and handles messages
// for a while, so that queued notifications arrive.
void ClickAndSettle(HWND hWnd, int x, int y);
// A double click with real input.
void DoubleClick(HWND hWnd, int x, int y);
// A canvas pixel (0xAARRGGBB) as a COLORREF.
COLORREF AsColorRef(DWORD argb);
// The colour of a screen pixel.
COLORREF ScreenPixel(int x, int y);
// Whether any pixel of a client rectangle of the window has the colour.
bool AnyPixel(HWND hWnd, const RECT& rc, COLORREF color, int tolerance = 24);

#pragma once
// Helpers of the standard controls' tests: what a test window shows, as a
// picture in memory and as a PNG beside the test program.
#include "RenderTestSupport.h"

#include <windows.h>

#include <memory>
#include <string>

// The window's client area as it is on the screen.
std::unique_ptr<CMemoryCanvas> CaptureClient(HWND hWnd);
// The same, saved as a PNG in the test program's folder.
void SaveScreenshot(HWND hWnd, const std::wstring& fileName);
// A digest of the pixels of a canvas (colour bytes only), to compare two
// pictures without printing them.
unsigned long long PixelDigest(const CMemoryCanvas& canvas);

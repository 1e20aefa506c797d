#pragma once
// A picture of part of the screen, as the user sees it, saved as a PNG in
// the build folder (the test program's folder) for a person to look at.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb; // 0x00RRGGBB, rows top down

    uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// The screen's pixels inside `area` (screen coordinates).
ScreenPixels CaptureScreen(const RECT& area);
// Writes the pixels as an 8-bit RGB PNG; true when the file was written.
bool SavePng(const ScreenPixels& pixels, const std::wstring& path);

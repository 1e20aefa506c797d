#pragma once
// What the stand-in streams: one picture of the cast area, taken with GDI
// and encoded as PNG.
#include <windows.h>

#include <string>

// The whole primary screen (screen type 0), the first monitor that is not
// the primary one (1; none without a second monitor), or the chosen window
// with its frame (2). False when there is nothing to take.
bool CaptureFrame(int screenType, HWND window, std::string& png, int& width, int& height);

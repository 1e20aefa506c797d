#pragma once
// A PNG of a window for a person to look at, written by the test run.
#include <windows.h>

#include <string>

// The window's client area as an RGB PNG (read back from the screen).
bool WriteWindowPng(HWND hWnd, const std::string& path);

#pragma once
// The popups on real windows: the program's own skin beside the test
// program, a test window standing for the main window (it records every
// notification that reaches its paint manager), and the popups' controls
// found through the test probe's reading of the open windows.
#include <windows.h>

#include "Probe/SkinProbeSource.h"
#include "SkinUITestWindow.h"

#include <string>

// The skin folder beside the program and the UI texts in `language`.
void UseProgramSkin(const wchar_t* language = L"en");

// The main window's stand-in: a test window and the probe source that the
// popups tell about their windows.
struct TTestOwner {
    TTestOwner();
    CTestWindow window;
    CSkinProbeSource probe;
};

// A control of an open popup (or of the owner); false when none is open.
bool ProbeControl(CSkinProbeSource& probe, const wchar_t* name, ProbeControlInfo& info);
POINT Centre(const RECT& rc);
// Real input at a screen point.
void ClickScreen(POINT pt);
void MoveScreen(POINT pt);
void PressKey(WORD vk);
// A pixel of the screen.
COLORREF ScreenPixel(POINT pt);
// The brightest red value of the screen within a rectangle.
int BrightestRed(const RECT& rc);
// The program's popup of that window class, if one is open; null otherwise.
HWND OpenPopup(const wchar_t* windowClass);
// A PNG of a popup's client area, in the folder of the test program.
bool WritePopupPng(HWND hWnd, const std::string& fileName);

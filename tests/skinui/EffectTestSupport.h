#pragma once
// Helpers of the effect tests: a window's client area read back from the
// screen (and kept as a PNG in the build folder for a look), the effect
// player's clock held still, and a Direct3D object whose device creation
// fails.
#include "Core/EffectPlayer3D.h"

#include <string>
#include <vector>

// One read-back picture of a window's client area.
struct TFrame {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

TFrame CaptureClient(HWND hWnd);
// The client area once the screen has stopped changing (what was presented
// last has arrived): two reads 10 ms apart agree, or 2 s have passed.
TFrame CaptureSettled(HWND hWnd);
// Writes the frame as <name>.png into the folder "EffectFrames" of the
// working folder (the build folder of the tests).
bool SaveFramePng(const TFrame& frame, const std::string& name);

// Each of red, green and blue within `tolerance` of the expected colour.
bool NearColor(COLORREF actual, COLORREF expected, int tolerance = 2);
std::string ColorText(COLORREF c);

// While it lives, the effect player reads the time from `now` instead of the
// system clock.
class CHeldClock {
public:
    explicit CHeldClock(DWORD start = 1000000);
    ~CHeldClock();
    void Set(DWORD now);
    void Advance(DWORD ms) { Set(Now() + ms); }
    DWORD Now() const;

private:
    DWORD(WINAPI* m_saved)();
};

// While it lives, the effect player's Direct3D cannot be had in the given way.
class CBrokenDirect3D {
public:
    enum Kind {
        NoLibrary,       // the library cannot be loaded
        NoObject,        // Direct3DCreate9 answers null
        NoDevice,        // CreateDevice fails
        NoDeviceType,    // CheckDeviceType fails
        NoScene,         // the device is had, but no frame can begin
    };
    explicit CBrokenDirect3D(Kind kind);
    ~CBrokenDirect3D();

private:
    SkinUI::TEffectPlayer3DApi m_saved;
};

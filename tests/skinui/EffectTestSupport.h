#pragma once
// Helpers of the effect tests: a window's client area read back from the
// screen (and kept as a PNG in the build folder for a look), the effect
// player's clock held still, and a Direct3D object whose device creation
// fails.
#include "Core/EffectPlayer3D.h"

#include <string>
#include <vector>

// One read-back picture of a window's client area, and where it came from,
// so that it can be read again while the screen has not caught up yet.
struct TFrame {
    HWND hWnd = nullptr;
    std::string png; // the PNG it is kept as; empty: none
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

TFrame CaptureClient(HWND hWnd);
// The client area as the screen shows it now, kept as <png>.png (see
// SaveFramePng) unless `png` is null.
TFrame CaptureFrame(HWND hWnd, const char* png = nullptr);
// Writes the frame as <name>.png into the folder "EffectFrames" of the
// working folder (the build folder of the tests).
bool SaveFramePng(const TFrame& frame, const std::string& name);

// Each of red, green and blue within `tolerance` of the expected colour.
bool NearColor(COLORREF actual, COLORREF expected, int tolerance = 2);
std::string ColorText(COLORREF c);

// Whether the pixel at x, y shows `color`: the screen may show what was
// presented a moment ago, so the frame is read again from its window (and
// its PNG written again) until it does, for at most `timeoutMs`. The frame
// is the last one read.
bool ShowsNear(TFrame& frame, int x, int y, COLORREF color, DWORD timeoutMs = 5000);

#define EXPECT_PIXEL(frame, x, y, color)                                                                      \
    EXPECT_TRUE(ShowsNear(frame, x, y, color)) << "at " << (x) << "," << (y) << ": "                        \
                                               << ColorText((frame).At(x, y)) << " instead of "              \
                                               << ColorText(color)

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

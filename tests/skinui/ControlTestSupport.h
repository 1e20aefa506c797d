#pragma once
// Helpers of the standard controls' tests: what a test window shows, as a
// picture in memory and as a PNG beside the test program.
#include "RenderTestSupport.h"
#include "ScratchFolder.h"
#include "SkinUITestWindow.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The window's client area as it is on the screen.
std::unique_ptr<CMemoryCanvas> CaptureClient(HWND hWnd);
// The same, saved as a PNG in the test program's folder.
void SaveScreenshot(HWND hWnd, const std::wstring& fileName);
// A digest of the pixels of a canvas (colour bytes only), to compare two
// pictures without printing them.
unsigned long long PixelDigest(const CMemoryCanvas& canvas);

// A PNG of one opaque colour (8 x 8 pixels) in the folder; its full path.
std::wstring WriteSolidPng(const ScratchFolder& folder, const std::wstring& name, COLORREF color);

// Real keyboard input (SendInput) to a window, which is brought to the
// foreground first; the messages it causes are handled before it returns.
void KeyPress(HWND hWnd, WORD vk);
// A right click with real input at a client point of a window.
void RightClick(HWND hWnd, int x, int y);

// Each colour channel within `tolerance` of the other colour's.
bool ColorNear(COLORREF a, COLORREF b, int tolerance = 8);

// A test window whose notifications also go to a hook (after they are
// recorded), and which lists the recorded ones of chosen types.
class CHookedWindow : public CTestWindow {
public:
    void Notify(SkinUI::TNotifyMsg& msg) override;
    // "type:sender" of the recorded notifications whose type is one of
    // `types`, in order.
    std::vector<std::wstring> Notes(const std::vector<std::wstring>& types) const;

    std::function<void(SkinUI::TNotifyMsg&)> hook;
};

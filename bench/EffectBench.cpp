// Prints what a running control effect costs at 800x600: the frames per
// second and the frame time that the paint manager and the Direct3D effect
// player reach through the message loop (one job over the whole window:
// 35 tiles of 128 pixels, moving, zooming, turning and fading), beside the
// same number of frames copied onto the window with a plain BitBlt.
// Run under Wine with a display (scripts/wine-env.sh).
#include "Core/ContainerUI.h"
#include "Core/EffectPlayer3D.h"
#include "Core/PaintManagerUI.h"
#include "Core/WindowWnd.h"

#include <chrono>
#include <cstdio>

using namespace SkinUI;

namespace {

using Clock = std::chrono::steady_clock;

const int kWidth = 800;
const int kHeight = 600;
const DWORD kMeasureMs = 3000;

double MillisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class CBenchWindow : public CWindowWnd {
public:
    const wchar_t* GetWindowClassName() const override { return L"SkinUIEffectBenchWindow"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_CREATE) {
            pm.Init(m_hWnd);
            return 0;
        }
        // Every effect message while the player plays draws one frame.
        if (uMsg == WM_SKINUI_EFFECT && EffectPlayer3D().IsAnimating()) ++frames;
        LRESULT lRes = 0;
        if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    CPaintManagerUI pm;
    long frames = 0;
};

// A window full of coloured cells, so the tiles carry a real picture.
CContainerUI* BuildTree()
{
    CContainerUI* root = new CContainerUI;
    root->SetBkColor(0xFF202040);
    for (int y = 0; y < kHeight; y += 50) {
        for (int x = 0; x < kWidth; x += 50) {
            CControlUI* cell = new CControlUI;
            wchar_t pos[64];
            swprintf(pos, 64, L"%d,%d,%d,%d", x + 2, y + 2, x + 48, y + 48);
            cell->SetAttribute(L"float", L"true");
            cell->SetAttribute(L"pos", pos);
            cell->SetBkColor(0xFF000000 | ((x * 255 / kWidth) << 16) | ((y * 255 / kHeight) << 8) | 0x80);
            root->Add(cell);
        }
    }
    return root;
}

void Pump(DWORD ms)
{
    const DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (GetTickCount() - start >= ms) return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

} // namespace

int main()
{
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CBenchWindow wnd;
    if (!wnd.Create(nullptr, L"SkinUI effect bench", WS_POPUP, 0, 0, 0, kWidth, kHeight)) {
        printf("cannot create a window (no display?)\n");
        return 1;
    }
    ShowWindow(wnd.GetHWND(), SW_SHOWNOACTIVATE);
    wnd.pm.AttachDialog(BuildTree());
    UpdateWindow(wnd.GetHWND());
    Pump(100);

    // One effect over the whole window that outlasts the measurement.
    TEffectParams job = {};
    job.duration = 60000;
    job.backColor = kEffectNoColor;
    job.keyColor = kEffectNoColor;
    job.area = RECT{0, 0, kWidth, kHeight};
    job.offsetX = 200;
    job.offsetY = 100;
    job.zoom = 1;
    job.alpha = 200;
    job.rotation = 1.0f;
    job.easing = 1;
    wnd.pm.AddAnimationJob(job);
    const Clock::time_point setUp = Clock::now();
    while (!EffectPlayer3D().IsAnimating() && MillisSince(setUp) < 10000) Pump(1);
    if (!EffectPlayer3D().IsAnimating()) {
        printf("no Direct3D device: the effect was dropped\n");
        return 1;
    }
    const double setUpMs = MillisSince(setUp);
    // The first frames of a new device are slow; measure from the steady state.
    Pump(500);
    wnd.frames = 0;
    Clock::time_point start = Clock::now();
    Pump(kMeasureMs);
    const double effectMs = MillisSince(start);
    const long frames = wnd.frames;
    EffectPlayer3D().CancelAll();
    InvalidateRect(wnd.GetHWND(), nullptr, FALSE);
    Pump(100);

    // The reference: as many plain BitBlts of the same size onto the window.
    HDC screen = GetDC(wnd.GetHWND());
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY);
    const long blits = frames > 0 ? frames : 1;
    start = Clock::now();
    for (long i = 0; i < blits; ++i) BitBlt(screen, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    GdiFlush();
    const double blitMs = MillisSince(start);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(wnd.GetHWND(), screen);

    const double frameMs = frames > 0 ? effectMs / frames : 0.0;
    const double blitFrameMs = blitMs / blits;
    printf("effect %dx%d, 35 tiles of 128 pixels; device, capture and tiles took %.0f ms\n", kWidth, kHeight,
           setUpMs);
    printf("running effect through the message loop: %6.1f frames/s, %7.3f ms per frame (%ld frames in %.0f ms)\n",
           frames * 1000.0 / effectMs, frameMs, frames, effectMs);
    printf("plain BitBlt %dx%d onto the window:      %6.1f frames/s, %7.3f ms per frame (%ld blits)\n", kWidth,
           kHeight, blits * 1000.0 / blitMs, blitFrameMs, blits);
    printf("an effect frame costs %.1fx a plain BitBlt\n", blitFrameMs > 0 ? frameMs / blitFrameMs : 0.0);
    ShowWindow(wnd.GetHWND(), SW_HIDE);
    DestroyWindow(wnd.GetHWND());
    return 0;
}

// Prints what a running control effect costs at 800x600: the frame time
// that the paint manager and the Direct3D effect player reach through the
// message loop (one job over the whole window: 35 tiles of 128 pixels,
// moving, zooming, turning and fading), beside the same window's frame
// without the effect player: the paint manager repainting the whole window
// through the same message loop, as many frames. The two take turns round
// by round; each side's frames are counted (effect messages drawn while the
// player plays; WM_PAINTs of the repaints).
// Run under Wine with a display (scripts/wine-env.sh).
//   EffectBench [rounds] [ms of effect per round]   (defaults 7 and 1000)
#include "BenchStats.h"
#include "Core/ContainerUI.h"
#include "Core/EffectPlayer3D.h"
#include "Core/PaintManagerUI.h"
#include "Core/WindowWnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace SkinUI;

namespace {

using Clock = std::chrono::steady_clock;

const int kWidth = 800;
const int kHeight = 600;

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
        if (uMsg == WM_PAINT) ++paints;
        LRESULT lRes = 0;
        if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    CPaintManagerUI pm;
    long frames = 0;
    long paints = 0;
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

// One effect over the whole window that outlasts a round.
bool StartEffect(CPaintManagerUI& pm)
{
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
    pm.AddAnimationJob(job);
    const Clock::time_point setUp = Clock::now();
    while (!EffectPlayer3D().IsAnimating() && MillisSince(setUp) < 10000) Pump(1);
    return EffectPlayer3D().IsAnimating();
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const DWORD measureMs = argc > 2 ? DWORD(std::max(100, atoi(argv[2]))) : 1000;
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

    BenchStats effectMs, repaintMs;
    long effectFrames = 0;
    for (int round = 0; round < rounds; ++round) {
        if (!StartEffect(wnd.pm)) {
            printf("no Direct3D device: the effect was dropped\n");
            return 1;
        }
        // The first frames of a new job are slow; measure from the steady state.
        Pump(300);
        wnd.frames = 0;
        Clock::time_point start = Clock::now();
        Pump(measureMs);
        const double ms = MillisSince(start);
        const long frames = wnd.frames;
        EffectPlayer3D().CancelAll();
        InvalidateRect(wnd.GetHWND(), nullptr, FALSE);
        Pump(100);
        if (frames <= 0) {
            printf("round %d: the effect drew no frame\n", round);
            return 1;
        }
        effectMs.Add(ms / frames);
        effectFrames += frames;

        // The same window's frame without the effect player, as many times,
        // each painted through the message loop before the next.
        const long before = wnd.paints;
        start = Clock::now();
        for (long i = 0; i < frames; ++i) {
            InvalidateRect(wnd.GetHWND(), nullptr, FALSE);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            UpdateWindow(wnd.GetHWND());
        }
        GdiFlush();
        repaintMs.Add(MillisSince(start) / frames);
        if (wnd.paints - before < frames) {
            printf("round %d: %ld repaints for %ld frames\n", round, wnd.paints - before, frames);
            return 1;
        }
    }

    printf("effect %dx%d, 35 tiles of 128 pixels; %d rounds of %lu ms of effect, then as many repaints, in turns "
           "(%ld effect frames in all):\n",
           kWidth, kHeight, rounds, static_cast<unsigned long>(measureMs), effectFrames);
    effectMs.Print("effect frame through the message loop", "ms", "%.3f");
    repaintMs.Print("the window's frame without the player (ref)", "ms", "%.3f");
    BenchStats::PrintRatio("effect frame / plain frame", effectMs, repaintMs,
                           BenchStats::SteadyClockTick() * 1000.0);
    ShowWindow(wnd.GetHWND(), SW_HIDE);
    DestroyWindow(wnd.GetHWND());
    return 0;
}

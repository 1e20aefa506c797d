// Prints what a running control effect costs at 800x600: the frame time
// that the paint manager and the Direct3D effect player reach through the
// message loop (one job over the whole window: 35 tiles of 128 pixels,
// moving, zooming, turning and fading). Nothing else draws those pixels, so
// there is no ratio: beside it is a floor, the part of every frame that is
// not the tiles, on the same window through the same kind of loop - a bare
// Direct3D 9 device made with the player's parameters copies the window's
// captured picture onto its back buffer, begins and ends an empty scene and
// presents, one frame a WM_PAINT, each frame invalidating the window for the
// next. The two take turns round by round; each side's frames are counted
// (effect messages drawn while the player plays; the floor's frames whose
// Present succeeded) and a side that drew none fails the run.
// Run under Wine with a display (scripts/wine-env.sh).
//   EffectBench [rounds] [ms per side and round]   (defaults 7 and 1000)
#include "BenchStats.h"
#include "Core/ContainerUI.h"
#include "Core/EffectPlayer3D.h"
#include "Core/PaintManagerUI.h"
#include "Core/WindowWnd.h"

#include <d3d9.h>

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

// The floor's frames: a bare Direct3D 9 device on the window, each frame
// the captured picture copied onto the back buffer, an empty scene, Present.
class CFloorFrames {
public:
    ~CFloorFrames() { Stop(); }

    // The device (the player's parameters) and the window's picture.
    bool Start(HWND hWnd)
    {
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DDISPLAYMODE mode = {};
        if (!m_d3d || FAILED(m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return Failed();
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferFormat = mode.Format;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = hWnd;
        pp.Windowed = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (FAILED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                       &pp, &m_device)))
            return Failed();
        RECT client;
        GetClientRect(hWnd, &client);
        HDC dc = nullptr;
        if (FAILED(m_device->CreateOffscreenPlainSurface(client.right, client.bottom, mode.Format, D3DPOOL_SYSTEMMEM,
                                                         &m_picture, nullptr)) ||
            FAILED(m_picture->GetDC(&dc)))
            return Failed();
        SendMessageW(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                     PRF_CHECKVISIBLE | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
        m_picture->ReleaseDC(dc);
        frames = failures = 0;
        return true;
    }

    void Frame()
    {
        IDirect3DSurface9* target = nullptr;
        const bool ok = SUCCEEDED(m_device->GetRenderTarget(0, &target)) &&
                        SUCCEEDED(m_device->UpdateSurface(m_picture, nullptr, target, nullptr)) &&
                        SUCCEEDED(m_device->BeginScene()) && SUCCEEDED(m_device->EndScene()) &&
                        SUCCEEDED(m_device->Present(nullptr, nullptr, nullptr, nullptr));
        if (target) target->Release();
        ++(ok ? frames : failures);
    }

    void Stop()
    {
        if (m_picture) m_picture->Release();
        if (m_device) m_device->Release();
        if (m_d3d) m_d3d->Release();
        m_picture = nullptr;
        m_device = nullptr;
        m_d3d = nullptr;
    }

    bool Running() const { return m_device != nullptr; }
    long frames = 0;
    long failures = 0;

private:
    bool Failed()
    {
        Stop();
        return false;
    }
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DSurface9* m_picture = nullptr;
};

const UINT kFloorFrame = WM_APP + 1;

class CBenchWindow : public CWindowWnd {
public:
    const wchar_t* GetWindowClassName() const override { return L"SkinUIEffectBenchWindow"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_CREATE) {
            pm.Init(m_hWnd);
            return 0;
        }
        // The floor's turn: its loop is the player's (a WM_PAINT posts the
        // frame, the frame invalidates the window), with no tiles.
        if (floor.Running() && uMsg == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(m_hWnd, &ps);
            EndPaint(m_hWnd, &ps);
            PostMessageW(m_hWnd, kFloorFrame, 0, 0);
            return 0;
        }
        if (uMsg == kFloorFrame) {
            if (floor.Running()) {
                floor.Frame();
                InvalidateRect(m_hWnd, nullptr, FALSE);
            }
            return 0;
        }
        // Every effect message while the player plays draws one frame.
        if (uMsg == WM_SKINUI_EFFECT && EffectPlayer3D().IsAnimating()) ++frames;
        LRESULT lRes = 0;
        if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    CPaintManagerUI pm;
    CFloorFrames floor;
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

    BenchStats effectMs, floorMs;
    long effectFrames = 0, floorFrames = 0;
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
        double ms = MillisSince(start);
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

        // The floor, on the same window, for as long.
        if (!wnd.floor.Start(wnd.GetHWND())) {
            printf("round %d: no Direct3D device for the floor\n", round);
            return 1;
        }
        InvalidateRect(wnd.GetHWND(), nullptr, FALSE);
        Pump(300);
        wnd.floor.frames = 0;
        start = Clock::now();
        Pump(measureMs);
        ms = MillisSince(start);
        const long floored = wnd.floor.frames, failed = wnd.floor.failures;
        wnd.floor.Stop();
        InvalidateRect(wnd.GetHWND(), nullptr, FALSE);
        Pump(100);
        if (floored <= 0 || failed) {
            printf("round %d: the floor drew %ld frames, %ld failed\n", round, floored, failed);
            return 1;
        }
        floorMs.Add(ms / floored);
        floorFrames += floored;
    }

    printf("effect %dx%d, 35 tiles of 128 pixels; %d rounds of %lu ms a side, in turns (%ld effect frames, %ld "
           "floor frames in all):\n",
           kWidth, kHeight, rounds, static_cast<unsigned long>(measureMs), effectFrames, floorFrames);
    effectMs.Print("effect frame through the message loop", "ms", "%.3f");
    floorMs.Print("floor: the same loop's frame without tiles", "ms", "%.3f");
    printf("  (no ratio: nothing else draws the effect's pixels)\n");
    ShowWindow(wnd.GetHWND(), SW_HIDE);
    DestroyWindow(wnd.GetHWND());
    return 0;
}

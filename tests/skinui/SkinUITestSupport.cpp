/*
 * Pumps messages and sends real mouse input for the window tests. The mouse functions place the
 * pointer, inject the button or wheel event and then pump briefly, so its messages are handled
 * before they return. The waits all end in PumpUntil, which alternates a bounded round of messages
 * with a check of the caller's condition.
 */
#include "SkinUITestSupport.h"

#include "Core/PaintManagerUI.h"

namespace {

// A bounded round: while an effect plays, every frame asks for the next
// paint, so the queue is never empty.
void PumpQueued()
{
    MSG msg;
    for (int n = 0; n < 20 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        // A message the paint manager consumes must not be dispatched a second time.
        if (!SkinUI::CPaintManagerUI::TranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

} // namespace

namespace {

void SendMouse(DWORD flags, int dx = 0, int dy = 0, DWORD data = 0)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = dx;
    in.mi.dy = dy;
    in.mi.mouseData = data;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

// Absolute moves map the screen onto 0..65535; the pointer lands exactly on
// the pixel, which the caller checks.
void PointerTo(HWND hWnd, int x, int y)
{
    POINT pt = {x, y};
    ClientToScreen(hWnd, &pt);
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // Adding about half the divisor rounds to the nearest step: on a screen 1920 wide, x = 100
    // gives (6553500 + 959) / 1919 = 3415.
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, (pt.x * 65535 + (cx - 2) / 2) / (cx - 1),
              (pt.y * 65535 + (cy - 2) / 2) / (cy - 1));
    POINT now;
    // Falls back to setting the position directly when the injected move missed the pixel.
    if (!GetCursorPos(&now) || now.x != pt.x || now.y != pt.y) SetCursorPos(pt.x, pt.y);
}

} // namespace

void MouseMove(HWND hWnd, int x, int y)
{
    PointerTo(hWnd, x, y);
    PumpFor(10);
}

void MouseDown(HWND hWnd, int x, int y)
{
    PointerTo(hWnd, x, y);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    PumpFor(10);
}

void MouseUp(HWND hWnd, int x, int y)
{
    PointerTo(hWnd, x, y);
    SendMouse(MOUSEEVENTF_LEFTUP);
    PumpFor(10);
}

void MouseClick(HWND hWnd, int x, int y)
{
    MouseDown(hWnd, x, y);
    MouseUp(hWnd, x, y);
}

void MouseWheel(HWND hWnd, int x, int y, int notches)
{
    PointerTo(hWnd, x, y);
    // The cast keeps the sign bits, so -1 notch travels as -120.
    SendMouse(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(notches * WHEEL_DELTA));
    PumpFor(10);
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        PumpQueued();
        if (done()) return true;
        if (GetTickCount() - start >= timeoutMs) return done();
        // Wakes early for new input, but after 5 ms at the latest, so conditions that change
        // without a message are noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

bool PumpUntilThenFor(const std::function<bool()>& done, DWORD thenMs, DWORD timeoutMs)
{
    const bool came = PumpUntil(done, timeoutMs);
    PumpFor(thenMs);
    return came;
}

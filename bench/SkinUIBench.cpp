// Prints what the toolkit's paint manager costs on a real window: dispatching
// a mouse move through a tree of 1,000 controls, and a full double-buffered
// paint of an 800x600 window, beside a plain BitBlt of the same size.
// Run under Wine with a display (scripts/wine-env.sh).
#include "Core/ContainerUI.h"
#include "Core/PaintManagerUI.h"
#include "Core/WindowWnd.h"

#include <chrono>
#include <cstdio>

using namespace SkinUI;

namespace {

using Clock = std::chrono::steady_clock;

const int kWidth = 800;
// Answered by the window at once: the cost of a sent message by itself.
const UINT kEmptyMessage = WM_APP + 100;
const int kHeight = 600;

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

class CBenchWindow : public CWindowWnd {
public:
    const wchar_t* GetWindowClassName() const override { return L"SkinUIBenchWindow"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_CREATE) {
            pm.Init(m_hWnd);
            return 0;
        }
        if (uMsg == kEmptyMessage) return 0;
        LRESULT lRes = 0;
        if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    CPaintManagerUI pm;
};

CControlUI* Floating(CControlUI* control, int x, int y, int cx, int cy, DWORD color)
{
    wchar_t pos[64];
    swprintf(pos, 64, L"%d,%d,%d,%d", x, y, x + cx, y + cy);
    control->SetAttribute(L"float", L"true");
    control->SetAttribute(L"pos", pos);
    control->SetBkColor(color);
    return control;
}

// 10 columns of 10 rows of 10 cells: 1,000 leaf controls under 110
// containers, covering the window.
CContainerUI* BuildTree(int* count)
{
    CContainerUI* root = new CContainerUI;
    root->SetBkColor(0xFF202020);
    *count = 1;
    const int colWidth = kWidth / 10, rowHeight = kHeight / 10, cellWidth = colWidth / 10;
    for (int c = 0; c < 10; ++c) {
        CContainerUI* column = new CContainerUI;
        Floating(column, c * colWidth, 0, colWidth, kHeight, 0xFF303030 + c);
        root->Add(column);
        ++*count;
        for (int r = 0; r < 10; ++r) {
            CContainerUI* row = new CContainerUI;
            Floating(row, 0, r * rowHeight, colWidth, rowHeight, 0xFF404040 + r);
            column->Add(row);
            ++*count;
            for (int i = 0; i < 10; ++i) {
                const DWORD color = 0xFF000000 | ((c * 25) << 16) | ((r * 25) << 8) | (i * 25);
                row->Add(Floating(new CControlUI, i * cellWidth, 2, cellWidth - 1, rowHeight - 4, color));
                ++*count;
            }
        }
    }
    return root;
}

} // namespace

int main()
{
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CBenchWindow wnd;
    if (!wnd.Create(nullptr, L"SkinUI bench", WS_POPUP, 0, 0, 0, kWidth, kHeight)) {
        printf("cannot create a window (no display?)\n");
        return 1;
    }
    ShowWindow(wnd.GetHWND(), SW_SHOWNOACTIVATE);
    int controls = 0;
    wnd.pm.AttachDialog(BuildTree(&controls));
    UpdateWindow(wnd.GetHWND());

    // Mouse moves: across cells (a leave and an enter every time, each of
    // which invalidates the control and its ancestors) and within one cell.
    const int moves = 20000;
    auto start = Clock::now();
    for (int i = 0; i < moves; ++i) {
        const int x = (i * 37) % kWidth, y = (i * 53) % kHeight;
        SendMessageW(wnd.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }
    const double acrossUs = MicrosSince(start) / moves;
    start = Clock::now();
    for (int i = 0; i < moves; ++i) SendMessageW(wnd.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(402 + i % 3, 305));
    const double withinUs = MicrosSince(start) / moves;
    start = Clock::now();
    for (int i = 0; i < moves; ++i) SendMessageW(wnd.GetHWND(), kEmptyMessage, 0, 0);
    const double emptyUs = MicrosSince(start) / moves;

    // Full paints through the off-screen bitmap.
    const int paints = 300;
    start = Clock::now();
    for (int i = 0; i < paints; ++i) {
        InvalidateRect(wnd.GetHWND(), nullptr, FALSE);
        UpdateWindow(wnd.GetHWND());
    }
    const double paintUs = MicrosSince(start) / paints;

    // The reference: one plain BitBlt of the same size onto the window.
    HDC screen = GetDC(wnd.GetHWND());
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, kWidth, kHeight, WHITENESS);
    start = Clock::now();
    for (int i = 0; i < paints; ++i) BitBlt(screen, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    GdiFlush();
    const double blitUs = MicrosSince(start) / paints;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(wnd.GetHWND(), screen);

    printf("tree: %d controls (1,000 leaves), window %dx%d\n", controls, kWidth, kHeight);
    printf("mouse move across controls: %8.2f us per message (%d messages)\n", acrossUs, moves);
    printf("mouse move within a control: %7.2f us per message\n", withinUs);
    printf("empty sent message:           %7.2f us per message (the reference)\n", emptyUs);
    printf("full paint %dx%d:           %8.1f us per paint (%d paints)\n", kWidth, kHeight, paintUs, paints);
    printf("plain BitBlt %dx%d:         %8.1f us per blit, paint is %.1fx a blit\n", kWidth, kHeight, blitUs,
           blitUs > 0 ? paintUs / blitUs : 0.0);
    ShowWindow(wnd.GetHWND(), SW_HIDE);
    DestroyWindow(wnd.GetHWND());
    return 0;
}

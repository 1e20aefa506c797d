// Prints what the toolkit's paint manager costs on a real window: a full
// double-buffered paint of an 800x600 window holding a tree of 1,111
// coloured controls, beside a plain Win32 window painting the same tree's
// pixels by bare GDI calls (PlainTreeWindow: one fill a control, double
// buffered the same way); the pixels of both windows are compared before
// timing. The two take turns round by round. Printed alone, with no
// reference that does the same work: the dispatch of a mouse move through
// the tree, across controls and within one, and a sent message the window
// answers at once (what any sent message costs).
// Run under Wine with a display (scripts/wine-env.sh).
//   SkinUIBench [rounds]   (default 9)
#include "BenchStats.h"
#include "Core/ContainerUI.h"
#include "Core/PaintManagerUI.h"
#include "Core/WindowWnd.h"
#include "PlainTreeWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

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
        if (uMsg == WM_PAINT) ++paints;
        LRESULT lRes = 0;
        if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    CPaintManagerUI pm;
    long paints = 0;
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

// `count` whole-window paints; microseconds per paint.
double TimePaints(HWND hWnd, int count)
{
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        InvalidateRect(hWnd, nullptr, FALSE);
        UpdateWindow(hWnd);
    }
    GdiFlush();
    return MicrosSince(start) / count;
}

// `count` messages made by `message(i)`; microseconds per message.
template <class Message>
double TimeMessages(HWND hWnd, int count, Message message)
{
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) message(hWnd, i);
    return MicrosSince(start) / count;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CBenchWindow wnd;
    if (!wnd.Create(nullptr, L"SkinUI bench", WS_POPUP, 0, 0, 0, kWidth, kHeight)) {
        printf("cannot create a window (no display?)\n");
        return 1;
    }
    ShowWindow(wnd.GetHWND(), SW_SHOWNOACTIVATE);
    int controls = 0;
    CContainerUI* root = BuildTree(&controls);
    wnd.pm.AttachDialog(root);
    UpdateWindow(wnd.GetHWND());

    // The reference reads the tree as laid out; both windows' pixels must
    // match before either is timed.
    CPlainTreeWindow plain;
    if (!plain.Create(kWidth, kHeight)) {
        printf("cannot create the reference window\n");
        return 1;
    }
    plain.Read(root);
    if (!SamePixels(plain, wnd.GetHWND())) return 1;

    const int paints = 50, moves = 4000;
    BenchStats toolkitPaint, plainPaint, across, within, empty;
    for (int round = 0; round < rounds; ++round) {
        RaiseWindow(wnd.GetHWND());
        const long before = wnd.paints;
        toolkitPaint.Add(TimePaints(wnd.GetHWND(), paints));
        RaiseWindow(plain.Window());
        const long plainBefore = plain.Paints();
        plainPaint.Add(TimePaints(plain.Window(), paints));
        if (wnd.paints - before < paints || plain.Paints() - plainBefore < paints) {
            printf("round %d: a side painted %ld and %ld times, not %d\n", round, wnd.paints - before,
                   plain.Paints() - plainBefore, paints);
            return 1;
        }
        // Mouse moves: across cells (a leave and an enter every time, each
        // of which invalidates the control and its ancestors) and within one
        // cell; then a message the window answers at once.
        RaiseWindow(wnd.GetHWND());
        across.Add(TimeMessages(wnd.GetHWND(), moves, [](HWND hWnd, int i) {
            SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM((i * 37) % kWidth, (i * 53) % kHeight));
        }));
        within.Add(TimeMessages(wnd.GetHWND(), moves, [](HWND hWnd, int i) {
            SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(402 + i % 3, 305));
        }));
        empty.Add(TimeMessages(wnd.GetHWND(), moves, [](HWND hWnd, int) { SendMessageW(hWnd, kEmptyMessage, 0, 0); }));
    }

    const double tickUs = BenchStats::SteadyClockTick() * 1e6 / paints;
    printf("tree: %d controls (1,000 leaves), window %dx%d, %d rounds in turns; the reference fills %u rectangles; "
           "pixels of both checked equal\n",
           controls, kWidth, kHeight, rounds, unsigned(plain.Fills()));
    toolkitPaint.Print("toolkit: full paint (us per paint)", "us", "%.1f");
    plainPaint.Print("plain GDI, same pixels (ref)", "us", "%.1f");
    BenchStats::PrintRatio("toolkit / plain GDI, full paint", toolkitPaint, plainPaint, tickUs);
    printf("alone (no like-for-like reference), us per message:\n");
    across.Print("mouse move across controls", "us", "%.2f");
    within.Print("mouse move within a control", "us", "%.2f");
    empty.Print("a sent message answered at once", "us", "%.2f");
    ShowWindow(wnd.GetHWND(), SW_HIDE);
    DestroyWindow(wnd.GetHWND());
    return 0;
}

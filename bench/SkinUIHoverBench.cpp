// Prints what a hover change costs in a realistic skinned window of about
// 100 controls (caption, navigation, toolbar, a scrolling list of rows, a
// status bar, built with the vertical and horizontal layouts): the mouse
// moves from one control to another, the controls change their colour, and
// the window repaints. Reported: the area the change invalidates, the time
// of the repaint beside a plain Win32 window repainting the very same
// region (the update region the toolkit's change left, invalidated in the
// plain window) by bare GDI calls that draw the same tree's pixels
// (PlainTreeWindow; the pixels of both windows compared before timing), and
// the time to dispatch the move, alone. Both repaints are timed over the
// same steps: UpdateWindow and GdiFlush of a window whose region is already
// invalid (the toolkit invalidates during the dispatch, the reference just
// before its clock starts). The toolkit's changes of a round and the
// reference's repaints of the same regions take turns round by round. Run
// under Wine with a display (scripts/wine-env.sh).
//   SkinUIHoverBench [rounds] [changes per round]   (defaults 9 and 200)
#include "BenchSkinWindow.h"
#include "BenchStats.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/PaintManagerUI.h"
#include "Core/VerticalLayoutUI.h"
#include "PlainTreeWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

using Clock = std::chrono::steady_clock;

const int kWidth = 800;
const int kHeight = 600;

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A control with a hot colour, as buttons and rows have.
class CHotControl : public CControlUI {
public:
    CHotControl(DWORD normal, DWORD hot) : m_normal(normal), m_hot(hot) { SetBkColor(normal); }
    void DoEvent(TControlEvent& event) override
    {
        if (event.Type == UIEVT_MOUSEENTER) SetBkColor(m_hot);
        if (event.Type == UIEVT_MOUSELEAVE) SetBkColor(m_normal);
        CControlUI::DoEvent(event);
    }

private:
    DWORD m_normal;
    DWORD m_hot;
};

int g_controls = 0;

template <class T>
T* Add(CContainerUI* parent, T* control, const wchar_t* attributes)
{
    control->ApplyAttributeList(attributes);
    if (parent) parent->Add(control);
    ++g_controls;
    return control;
}

CControlUI* Hot(CContainerUI* parent, const wchar_t* attributes, DWORD normal, DWORD hot)
{
    return Add(parent, new CHotControl(normal, hot), attributes);
}

struct TTree {
    CVerticalLayoutUI* root;
    CControlUI* navLabel;     // a label in the navigation
    CControlUI* navLabel2;    // the next one down
    CControlUI* cell;         // a cell of a list row
    CControlUI* cellBeside;   // the cell next to it
};

TTree BuildWindowTree()
{
    TTree t = {};
    t.root = Add(static_cast<CContainerUI*>(nullptr), new CVerticalLayoutUI, L"bkcolor=\"#FFF4F4F4\"");
    CHorizontalLayoutUI* caption =
        Add(t.root, new CHorizontalLayoutUI, L"height=\"32\" inset=\"8,4,4,4\" childpadding=\"4\" bkcolor=\"#FF2D6BB5\"");
    Add(caption, new CControlUI, L"width=\"24\" bkcolor=\"#FFFFFFFF\"");
    Add(caption, new CControlUI, L"bkcolor=\"#FF2D6BB5\"");
    for (int i = 0; i < 3; ++i) Hot(caption, L"width=\"24\"", 0xFF2D6BB5, 0xFF4A88D2);

    CHorizontalLayoutUI* body = Add(t.root, new CHorizontalLayoutUI, L"");
    CVerticalLayoutUI* nav =
        Add(body, new CVerticalLayoutUI, L"width=\"160\" inset=\"0,8,0,8\" childpadding=\"2\" bkcolor=\"#FFE8E8E8\"");
    for (int i = 0; i < 8; ++i) {
        CHorizontalLayoutUI* item = Add(nav, new CHorizontalLayoutUI, L"height=\"36\" inset=\"12,8,8,8\" childpadding=\"8\"");
        Add(item, new CControlUI, L"width=\"20\" bkcolor=\"#FF888888\"");
        CControlUI* label = Hot(item, L"", 0xFFE8E8E8, 0xFFD0D8E8);
        if (i == 2) t.navLabel = label;
        if (i == 3) t.navLabel2 = label;
    }

    CVerticalLayoutUI* content = Add(body, new CVerticalLayoutUI, L"inset=\"8,8,8,8\" childpadding=\"8\"");
    CHorizontalLayoutUI* toolbar = Add(content, new CHorizontalLayoutUI, L"height=\"40\" childpadding=\"6\"");
    for (int i = 0; i < 6; ++i) Hot(toolbar, L"width=\"72\"", 0xFFDDDDDD, 0xFFBBCCEE);
    CVerticalLayoutUI* list =
        Add(content, new CVerticalLayoutUI, L"vscrollbar=\"true\" childpadding=\"1\" bkcolor=\"#FFFFFFFF\"");
    for (int r = 0; r < 15; ++r) {
        CHorizontalLayoutUI* row = Add(list, new CHorizontalLayoutUI, L"height=\"30\" childpadding=\"4\"");
        for (int c = 0; c < 3; ++c) {
            CControlUI* cell = Hot(row, c == 0 ? L"width=\"220\"" : L"", r % 2 ? 0xFFF8F8F8 : 0xFFFFFFFF, 0xFFE0ECFF);
            if (r == 4 && c == 1) t.cell = cell;
            if (r == 4 && c == 2) t.cellBeside = cell;
        }
    }
    CHorizontalLayoutUI* status = Add(content, new CHorizontalLayoutUI, L"height=\"24\" bkcolor=\"#FFEEEEEE\"");
    Add(status, new CControlUI, L"bkcolor=\"#FFEEEEEE\"");
    Add(status, new CControlUI, L"width=\"120\" bkcolor=\"#FFEEEEEE\"");
    return t;
}

POINT Centre(const CControlUI* control)
{
    const RECT& rc = control->GetPos();
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    return pt;
}

// The pixels of a region.
long long Area(HRGN region)
{
    long long area = 0;
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> buffer(size);
    RGNDATA* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (size && GetRegionData(region, size, data)) {
        const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
        for (DWORD i = 0; i < data->rdh.nCount; ++i)
            area += static_cast<long long>(rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
    }
    return area;
}

// One hover pair: the toolkit's figures and the reference's repaints.
struct THover {
    const char* what;
    POINT a, b;
    BenchStats area, dispatchUs, paintUs, plainUs;
};

// `changes` hover changes in the toolkit's window, each repainted before
// the next; then the same update regions repainted in the plain window.
// False when a side did not paint every change.
bool Round(CBenchSkinWindow& wnd, CPlainTreeWindow& plain, CControlUI* root, THover& h, int changes)
{
    HWND hWnd = wnd.GetHWND();
    RaiseWindow(hWnd);
    std::vector<HRGN> regions;
    double area = 0, dispatchUs = 0, paintUs = 0;
    for (int i = 0; i < changes; ++i) {
        const POINT pt = i % 2 ? h.a : h.b;
        auto start = Clock::now();
        SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        dispatchUs += MicrosSince(start);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        if (GetUpdateRgn(hWnd, region, FALSE) == NULLREGION) {
            DeleteObject(region);
            for (HRGN r : regions) DeleteObject(r);
            printf("%s: change %d invalidated nothing\n", h.what, i);
            return false;
        }
        area += static_cast<double>(Area(region));
        regions.push_back(region);
        start = Clock::now();
        UpdateWindow(hWnd);
        GdiFlush();
        paintUs += MicrosSince(start);
    }
    h.area.Add(area / changes);
    h.dispatchUs.Add(dispatchUs / changes);
    h.paintUs.Add(paintUs / changes);

    // The reference paints the colours the tree has now.
    plain.Read(root);
    RaiseWindow(plain.Window());
    const long before = plain.Paints();
    double plainUs = 0;
    for (HRGN region : regions) {
        // Invalidated before the clock starts, as the toolkit's window was
        // during the dispatch: both sides time the repaint of a region
        // already invalid.
        InvalidateRgn(plain.Window(), region, FALSE);
        const auto start = Clock::now();
        UpdateWindow(plain.Window());
        GdiFlush();
        plainUs += MicrosSince(start);
        DeleteObject(region);
    }
    h.plainUs.Add(plainUs / changes);
    return plain.Paints() - before == changes;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const int changes = argc > 2 ? std::max(2, atoi(argv[2])) : 200;
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CBenchSkinWindow wnd(L"SkinUIHoverBenchWindow");
    if (!wnd.Create(nullptr, L"SkinUI hover bench", WS_POPUP, 0, 0, 0, kWidth, kHeight)) {
        printf("cannot create a window (no display?)\n");
        return 1;
    }
    ShowWindow(wnd.GetHWND(), SW_SHOWNOACTIVATE);
    const TTree tree = BuildWindowTree();
    wnd.pm.AttachDialog(tree.root);
    UpdateWindow(wnd.GetHWND());

    CPlainTreeWindow plain;
    if (!plain.Create(kWidth, kHeight)) {
        printf("cannot create the reference window\n");
        return 1;
    }
    plain.Read(tree.root);
    if (!SamePixels(plain, wnd.GetHWND())) return 1;

    THover hovers[] = {
        {"navigation label <-> list cell", Centre(tree.navLabel), Centre(tree.cell), {}, {}, {}, {}},
        {"list cell <-> the cell beside", Centre(tree.cell), Centre(tree.cellBeside), {}, {}, {}, {}},
        {"navigation label <-> the next", Centre(tree.navLabel), Centre(tree.navLabel2), {}, {}, {}, {}},
    };
    // Warm up: the off-screen bitmap and the first layout.
    THover warm = hovers[0];
    if (!Round(wnd, plain, tree.root, warm, 20)) return 1;
    for (int round = 0; round < rounds; ++round)
        for (THover& h : hovers)
            if (!Round(wnd, plain, tree.root, h, changes)) {
                printf("%s: the reference did not repaint every region\n", h.what);
                return 1;
            }

    const double tickUs = BenchStats::SteadyClockTick() * 1e6;
    const double window = static_cast<double>(kWidth) * kHeight;
    printf("window %dx%d, %d controls; %d rounds of %d hover changes a pair, toolkit and reference in turns; "
           "pixels of both checked equal\n",
           kWidth, kHeight, g_controls, rounds, changes);
    for (const THover& h : hovers) {
        printf("%s: invalidated %.0f px a change (%.1f%% of the window)\n", h.what, h.area.Median(),
               100.0 * h.area.Median() / window);
        h.paintUs.Print("toolkit: repaint", "us", "%.1f");
        h.plainUs.Print("plain GDI: repaint of the same region (ref)", "us", "%.1f");
        BenchStats::PrintRatio("toolkit / plain GDI, repaint", h.paintUs, h.plainUs, tickUs);
        h.dispatchUs.Print("toolkit: dispatch of the move (alone)", "us", "%.1f");
    }
    ShowWindow(wnd.GetHWND(), SW_HIDE);
    DestroyWindow(wnd.GetHWND());
    return 0;
}

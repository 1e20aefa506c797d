// Prints what a hover change costs in a realistic skinned window of about
// 100 controls (caption, navigation, toolbar, a scrolling list of rows, a
// status bar, built with the vertical and horizontal layouts): the mouse
// moves from one control to another, the controls change their colour, and
// the window repaints. Reported: the area the change invalidates, the time
// to dispatch the move and the time of the repaint, beside one plain BitBlt
// of the whole window measured in the same run.
// Run under Wine with a display (scripts/wine-env.sh).
#include "Core/HorizontalLayoutUI.h"
#include "BenchSkinWindow.h"
#include "Core/PaintManagerUI.h"
#include "Core/VerticalLayoutUI.h"

#include <chrono>
#include <cstdio>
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

// The pixels of the window's update region.
long long UpdateArea(HWND hWnd)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    long long area = 0;
    if (GetUpdateRgn(hWnd, region, FALSE) != NULLREGION) {
        const DWORD size = GetRegionData(region, 0, nullptr);
        std::vector<char> buffer(size);
        RGNDATA* data = reinterpret_cast<RGNDATA*>(buffer.data());
        if (size && GetRegionData(region, size, data)) {
            const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
            for (DWORD i = 0; i < data->rdh.nCount; ++i)
                area += static_cast<long long>(rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
        }
    }
    DeleteObject(region);
    return area;
}

struct THoverFigures {
    double area;       // mean invalidated pixels per change
    double dispatchUs; // mean time of the WM_MOUSEMOVE
    double paintUs;    // mean time of the repaint
};

THoverFigures MeasureHover(CBenchSkinWindow& wnd, POINT a, POINT b, int changes)
{
    HWND hWnd = wnd.GetHWND();
    THoverFigures f = {0, 0, 0};
    for (int i = 0; i < changes; ++i) {
        const POINT pt = i % 2 ? a : b;
        auto start = Clock::now();
        SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        f.dispatchUs += MicrosSince(start);
        f.area += static_cast<double>(UpdateArea(hWnd));
        start = Clock::now();
        UpdateWindow(hWnd);
        GdiFlush();
        f.paintUs += MicrosSince(start);
    }
    f.area /= changes;
    f.dispatchUs /= changes;
    f.paintUs /= changes;
    return f;
}

} // namespace

int main()
{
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

    const int changes = 2000;
    // Warm up: the off-screen bitmap and the first layout.
    MeasureHover(wnd, Centre(tree.navLabel), Centre(tree.cell), 20);
    const THoverFigures across = MeasureHover(wnd, Centre(tree.navLabel), Centre(tree.cell), changes);
    const THoverFigures beside = MeasureHover(wnd, Centre(tree.cell), Centre(tree.cellBeside), changes);
    const THoverFigures nav = MeasureHover(wnd, Centre(tree.navLabel), Centre(tree.navLabel2), changes);

    // The reference: one plain BitBlt of the whole window.
    const int blits = 300;
    HDC screen = GetDC(wnd.GetHWND());
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, kWidth, kHeight, WHITENESS);
    auto start = Clock::now();
    for (int i = 0; i < blits; ++i) BitBlt(screen, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    GdiFlush();
    const double blitUs = MicrosSince(start) / blits;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(wnd.GetHWND(), screen);

    const double window = static_cast<double>(kWidth) * kHeight;
    printf("window %dx%d, %d controls; %d hover changes each\n", kWidth, kHeight, g_controls, changes);
    const struct {
        const char* what;
        const THoverFigures& f;
    } rows[] = {
        {"navigation label <-> list cell", across},
        {"list cell <-> the cell beside", beside},
        {"navigation label <-> the next", nav},
    };
    for (const auto& r : rows)
        printf("%-32s invalidated %8.0f px (%5.1f%% of the window), dispatch %7.1f us, repaint %8.1f us (%.2fx a blit)\n",
               r.what, r.f.area, 100.0 * r.f.area / window, r.f.dispatchUs, r.f.paintUs,
               blitUs > 0 ? r.f.paintUs / blitUs : 0.0);
    printf("plain BitBlt %dx%d:              %8.1f us per blit (the reference)\n", kWidth, kHeight, blitUs);
    ShowWindow(wnd.GetHWND(), SW_HIDE);
    DestroyWindow(wnd.GetHWND());
    return 0;
}

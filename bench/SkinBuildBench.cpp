// Prints what building a window from a skin costs: a skin of 500 controls
// (50 rows of 9 cells in a vertical layout) built through the dialog
// builder, laid out and painted on a real 800x600 window, beside parsing
// the same XML alone. Run under Wine with a display (scripts/wine-env.sh).
#include "Core/ControlUI.h"
#include "Core/DialogBuilder.h"
#include "BenchSkinWindow.h"
#include "Core/PaintManagerUI.h"
#include "Doc/XmlDocument.h"

#include <chrono>
#include <cstdio>
#include <string>

using namespace SkinUI;

namespace {

using Clock = std::chrono::steady_clock;

const int kWidth = 800;
const int kHeight = 600;
const int kRows = 50;
const int kCells = 9;

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The skin: a window element with a font and a default list, then the
// layout tree; every cell has its own colour and name.
std::wstring MakeSkin(int* controls)
{
    std::wstring xml = L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"800,600\">\n"
                       L"  <Font name=\"Tahoma\" size=\"12\"/>\n"
                       L"  <Default name=\"Control\" value=\"bordersize=&quot;1&quot; bordercolor=&quot;#FF000000&quot;\"/>\n"
                       L"  <VerticalLayout name=\"root\" bkcolor=\"#FF202020\">\n";
    *controls = 1;
    for (int r = 0; r < kRows; ++r) {
        xml += L"    <HorizontalLayout name=\"row" + std::to_wstring(r) + L"\" height=\"12\" childpadding=\"1\">\n";
        ++*controls;
        for (int c = 0; c < kCells; ++c) {
            wchar_t cell[200];
            swprintf(cell, 200, L"      <Control name=\"cell%d_%d\" bkcolor=\"#FF%02X%02X%02X\" tooltip=\"cell\"/>\n", r,
                     c, (r * 5) & 0xFF, (c * 28) & 0xFF, 0x80);
            xml += cell;
            ++*controls;
        }
        xml += L"    </HorizontalLayout>\n";
    }
    xml += L"  </VerticalLayout>\n</Window>\n";
    return xml;
}

} // namespace

int main()
{
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    int controls = 0;
    const std::wstring skin = MakeSkin(&controls);

    // The reference: parsing the same text alone.
    const int parses = 200;
    auto start = Clock::now();
    for (int i = 0; i < parses; ++i) {
        CXmlDocument doc(true);
        if (!doc.Load(skin.c_str())) {
            printf("the skin does not parse: %ls\n", doc.GetLastErrorMessage());
            return 1;
        }
    }
    const double parseUs = MicrosSince(start) / parses;

    // Building, laying out and painting, each on a fresh window as a window
    // of the program would do it.
    const int builds = 40;
    double buildUs = 0;
    double paintUs = 0;
    for (int i = 0; i < builds; ++i) {
        CBenchSkinWindow wnd(L"SkinBuildBenchWindow");
        if (!wnd.Create(nullptr, L"Skin build bench", WS_POPUP, 0, 0, 0, kWidth, kHeight)) {
            printf("cannot create a window (no display?)\n");
            return 1;
        }
        ShowWindow(wnd.GetHWND(), SW_SHOWNOACTIVATE);
        start = Clock::now();
        CControlUI* root = nullptr;
        {
            CDialogBuilder builder;
            root = builder.Create(skin.c_str(), nullptr, nullptr, &wnd.pm);
        }
        if (!root || !wnd.pm.AttachDialog(root)) {
            printf("the skin does not build\n");
            return 1;
        }
        buildUs += MicrosSince(start);
        // The first paint lays the tree out and paints it.
        start = Clock::now();
        RedrawWindow(wnd.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        GdiFlush();
        paintUs += MicrosSince(start);
        DestroyWindow(wnd.GetHWND());
    }
    buildUs /= builds;
    paintUs /= builds;

    printf("skin: %d controls, %u characters of XML, window %dx%d\n", controls, static_cast<unsigned>(skin.size()), kWidth,
           kHeight);
    printf("parse the XML alone:        %9.1f us per document (%d parses, the reference)\n", parseUs, parses);
    printf("build the tree from XML:    %9.1f us per window (%.1fx the parse)\n", buildUs,
           parseUs > 0 ? buildUs / parseUs : 0.0);
    printf("first layout and paint:     %9.1f us per window\n", paintUs);
    printf("build, lay out and paint:   %9.1f us per window (%.1fx the parse; %d windows)\n", buildUs + paintUs,
           parseUs > 0 ? (buildUs + paintUs) / parseUs : 0.0, builds);
    return 0;
}

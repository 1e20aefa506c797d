// Prints what building a window from a skin costs: a skin of 500 controls
// (50 rows of 9 cells in a vertical layout) built through the dialog
// builder, then laid out and painted on a real 800x600 window, beside the
// same tree made in code by the controls' own setters (no parser, no
// attribute strings) and laid out and painted the same way. The two take
// turns window by window (ABAB); the parse of the same XML alone is printed
// as the parser's part of the build. Before timing, both trees are built
// once and compared control by control (class, name, colours, border,
// size, padding, tooltip, children, the font): the skin's default for
// <Control> borders the cells only, and the code does the same. Every
// window checks the count of controls it built. Run under Wine with a
// display (scripts/wine-env.sh).
#include "Core/ContainerUI.h"
#include "Core/ControlUI.h"
#include "Core/DialogBuilder.h"
#include "BenchSkinWindow.h"
#include "BenchStats.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/VerticalLayoutUI.h"
#include "Core/PaintManagerUI.h"
#include "Doc/XmlDocument.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

using Clock = std::chrono::steady_clock;

const int kWidth = 800;
const int kHeight = 600;
const int kRows = 50;
const int kCells = 9;
const int kBuilds = 20;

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

// The tree of MakeSkin, made in code.
CControlUI* MakeInCode(CPaintManagerUI& pm)
{
    pm.AddFont(L"Tahoma", 12, false, false, false);
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    root->SetName(L"root");
    root->SetBkColor(0xFF202020);
    for (int r = 0; r < kRows; ++r) {
        CHorizontalLayoutUI* row = new CHorizontalLayoutUI;
        row->SetName((L"row" + std::to_wstring(r)).c_str());
        row->SetFixedHeight(12);
        row->SetChildPadding(1);
        for (int c = 0; c < kCells; ++c) {
            CControlUI* cell = new CControlUI;
            wchar_t name[32];
            swprintf(name, 32, L"cell%d_%d", r, c);
            cell->SetName(name);
            cell->SetBkColor(0xFF000000u | (DWORD((r * 5) & 0xFF) << 16) | (DWORD((c * 28) & 0xFF) << 8) | 0x80);
            cell->SetToolTip(L"cell");
            cell->SetBorderSize(1);
            cell->SetBorderColor(0xFF000000);
            row->Add(cell);
        }
        root->Add(row);
    }
    return root;
}

// Each control of a tree, parents first, one line of what a skin sets.
void Describe(CControlUI* control, std::vector<std::wstring>& lines)
{
    wchar_t line[512];
    CContainerUI* container = dynamic_cast<CContainerUI*>(control);
    swprintf(line, 512, L"%ls name=%ls bkcolor=%08lX border=%d,%08lX height=%d width=%d tooltip=%ls padding=%d "
                        L"children=%d",
             control->GetClass(), control->GetName().GetData(), static_cast<unsigned long>(control->GetBkColor()),
             control->GetBorderSize(), static_cast<unsigned long>(control->GetBorderColor()),
             control->GetFixedHeight(), control->GetFixedWidth(), control->GetToolTip().GetData(),
             container ? container->GetChildPadding() : -1, container ? container->GetCount() : -1);
    lines.push_back(line);
    if (container)
        for (int i = 0; i < container->GetCount(); ++i) Describe(container->GetItemAt(i), lines);
}

std::vector<std::wstring> DescribeWindow(CPaintManagerUI& pm, CControlUI* root)
{
    std::vector<std::wstring> lines;
    if (TUIFontInfo* font = pm.GetFontInfo(0))
        lines.push_back(L"font " + std::wstring(font->sFontName.GetData()) + L" " + std::to_wstring(font->iSize));
    Describe(root, lines);
    return lines;
}

// One window: builds the tree by `make` (microseconds into `build`), then
// times its first layout and paint (into `paint`); false when it fails.
// `described`, when given, receives the tree's description instead.
template <class Make>
bool OneWindow(Make make, BenchStats& build, BenchStats& paint, std::vector<std::wstring>* described = nullptr)
{
    CBenchSkinWindow wnd(L"SkinBuildBenchWindow");
    if (!wnd.Create(nullptr, L"Skin build bench", WS_POPUP, 0, 0, 0, kWidth, kHeight)) {
        printf("cannot create a window (no display?)\n");
        return false;
    }
    ShowWindow(wnd.GetHWND(), SW_SHOWNOACTIVATE);
    auto start = Clock::now();
    CControlUI* root = make(wnd.pm);
    if (!root || !wnd.pm.AttachDialog(root)) {
        printf("the tree does not build\n");
        DestroyWindow(wnd.GetHWND());
        return false;
    }
    build.Add(MicrosSince(start));
    if (described) {
        *described = DescribeWindow(wnd.pm, root);
        DestroyWindow(wnd.GetHWND());
        return true;
    }
    std::vector<std::wstring> lines;
    Describe(root, lines);
    if (lines.size() != size_t(kRows * (kCells + 1) + 1)) {
        printf("the tree holds %u controls\n", unsigned(lines.size()));
        DestroyWindow(wnd.GetHWND());
        return false;
    }
    // The first paint lays the tree out and paints it.
    start = Clock::now();
    RedrawWindow(wnd.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
    paint.Add(MicrosSince(start));
    DestroyWindow(wnd.GetHWND());
    return true;
}
} // namespace

int main()
{
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    int controls = 0;
    const std::wstring skin = MakeSkin(&controls);

    auto fromSkin = [&](CPaintManagerUI& pm) {
        CDialogBuilder builder;
        return builder.Create(skin.c_str(), nullptr, nullptr, &pm);
    };
    BenchStats parse, skinBuild, skinPaint, codeBuild, codePaint;
    {
        BenchStats unused;
        std::vector<std::wstring> skinTree, codeTree;
        if (!OneWindow(fromSkin, unused, unused, &skinTree) || !OneWindow(MakeInCode, unused, unused, &codeTree))
            return 1;
        for (size_t i = 0; i < std::max(skinTree.size(), codeTree.size()); ++i) {
            const std::wstring a = i < skinTree.size() ? skinTree[i] : L"(none)";
            const std::wstring b = i < codeTree.size() ? codeTree[i] : L"(none)";
            if (a != b) {
                printf("the trees differ at line %u:\n  skin: %ls\n  code: %ls\n", unsigned(i), a.c_str(), b.c_str());
                return 1;
            }
        }
    }
    for (int i = 0; i < kBuilds; ++i) {
        auto start = Clock::now();
        {
            CXmlDocument doc(true);
            if (!doc.Load(skin.c_str())) {
                printf("the skin does not parse: %ls\n", doc.GetLastErrorMessage());
                return 1;
            }
        }
        parse.Add(MicrosSince(start));
        if (!OneWindow(fromSkin, skinBuild, skinPaint)) return 1;
        if (!OneWindow(MakeInCode, codeBuild, codePaint)) return 1;
    }

    printf("%d controls, %u characters of XML, window %dx%d, %d windows each, in turns; the two trees checked "
           "equal (us per window):\n",
           controls, static_cast<unsigned>(skin.size()), kWidth, kHeight, kBuilds);
    const double tickUs = BenchStats::SteadyClockTick() * 1e6;
    skinBuild.Print("build the tree from the skin", "us", "%.0f");
    parse.Print("  of which: parse the XML alone", "us", "%.0f");
    codeBuild.Print("build the same tree in code (ref)", "us", "%.0f");
    BenchStats::PrintRatio("from the skin / in code, build", skinBuild, codeBuild, tickUs);
    skinPaint.Print("first layout and paint, skin's tree", "us", "%.0f");
    codePaint.Print("first layout and paint, code's tree (ref)", "us", "%.0f");
    BenchStats::PrintRatio("skin's / code's, first paint", skinPaint, codePaint, tickUs);
    if (skinBuild.Median() > 0)
        printf("  the parse is %.0f %% of the build from the skin (medians)\n",
               100.0 * parse.Median() / skinBuild.Median());
    return 0;
}

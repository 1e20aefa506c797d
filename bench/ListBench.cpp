// Prints what a toolkit list with 10,000 multi-column rows costs, beside a
// native list view (report mode) holding the same rows, in the same run:
//   build  - making the rows and laying them out once
//   keys   - moving the selection from the first row to the last by Down
//            keys (each key selects the next row and scrolls it into view)
//   paint  - painting the visible rows (a whole-window repaint, averaged)
// Run under Wine with a display (scripts/wine-env.sh). Wine's list view
// scrolls and repaints itself on every key, so its key run takes minutes.
#include "Controls/List/ListHeaderItemUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListTextElementUI.h"
#include "Controls/List/ListUI.h"
#include "Core/PaintManagerUI.h"
#include "Core/WindowWnd.h"

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>

using namespace SkinUI;

namespace {

using Clock = std::chrono::steady_clock;

const int kRows = 10000;
const int kWidth = 800;
const int kHeight = 600;
const int kPaints = 50;
const int kColumnWidths[3] = {300, 150, 250};
const wchar_t* const kColumnNames[3] = {L"Name", L"Size", L"Place"};

double MillisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::wstring Cell(int row, int column)
{
    switch (column) {
    case 0: return L"Row number " + std::to_wstring(row);
    case 1: return std::to_wstring(row * 7 % 1000) + L" KB";
    default: return L"Folder " + std::to_wstring(row % 37) + L"\\file" + std::to_wstring(row) + L".txt";
    }
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

struct TFigures {
    double build;
    double keys;
    double paint;
};

// Repaints the whole window `kPaints` times; milliseconds per paint.
double TimePaints(HWND hWnd)
{
    UpdateWindow(hWnd);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kPaints; ++i) {
        InvalidateRect(hWnd, nullptr, FALSE);
        UpdateWindow(hWnd);
    }
    GdiFlush();
    return MillisSince(start) / kPaints;
}

class CListWindow : public CWindowWnd {
public:
    const wchar_t* GetWindowClassName() const override { return L"ListBenchWindow"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_CREATE) {
            pm.Init(m_hWnd);
            return 0;
        }
        LRESULT lRes = 0;
        if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    CPaintManagerUI pm;
};

TFigures RunToolkitList(int* selected)
{
    TFigures f = {};
    CListWindow wnd;
    wnd.Create(nullptr, L"Toolkit list", WS_POPUP | WS_VISIBLE, 0, 0, 0, kWidth, kHeight);

    const Clock::time_point build = Clock::now();
    CListUI* list = new CListUI;
    list->ApplyAttributeList(L"vscrollbar=\"true\" itemlinecolor=\"#FFE0E0E0\" itemtextpadding=\"4,0,4,0\" "
                             L"bkcolor=\"#FFFFFFFF\"");
    for (int c = 0; c < 3; ++c) {
        CListHeaderItemUI* item = new CListHeaderItemUI;
        item->SetText(kColumnNames[c]);
        item->SetFixedWidth(kColumnWidths[c]);
        list->Add(item);
    }
    for (int r = 0; r < kRows; ++r) {
        CListTextElementUI* row = new CListTextElementUI;
        for (int c = 0; c < 3; ++c) row->SetColumnText(c, Cell(r, c).c_str());
        list->Add(row);
    }
    wnd.pm.AttachDialog(list);
    RECT client;
    GetClientRect(wnd.GetHWND(), &client);
    list->SetPos(client);
    f.build = MillisSince(build);
    Pump();

    list->SelectItem(0, true);
    const Clock::time_point keys = Clock::now();
    for (int i = 1; i < kRows; ++i) SendMessageW(wnd.GetHWND(), WM_KEYDOWN, VK_DOWN, 0);
    f.keys = MillisSince(keys);
    *selected = list->GetCurSel();

    f.paint = TimePaints(wnd.GetHWND());
    DestroyWindow(wnd.GetHWND());
    Pump();
    return f;
}

TFigures RunNativeListView(int* selected)
{
    TFigures f = {};
    const Clock::time_point build = Clock::now();
    HWND view = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0,
                                kWidth, kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNW col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = kColumnWidths[c];
        col.pszText = const_cast<wchar_t*>(kColumnNames[c]);
        SendMessageW(view, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
    }
    // Filled the way a program fills a large view: room made for every row
    // first and no redrawing until the last one is in.
    SendMessageW(view, WM_SETREDRAW, FALSE, 0);
    SendMessageW(view, LVM_SETITEMCOUNT, kRows, 0);
    for (int r = 0; r < kRows; ++r) {
        std::wstring text = Cell(r, 0);
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = r;
        item.pszText = &text[0];
        SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (int c = 1; c < 3; ++c) {
            std::wstring sub = Cell(r, c);
            item.iSubItem = c;
            item.pszText = &sub[0];
            SendMessageW(view, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
        }
    }
    SendMessageW(view, WM_SETREDRAW, TRUE, 0);
    UpdateWindow(view);
    f.build = MillisSince(build);
    Pump();

    SetFocus(view);
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(view, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    const Clock::time_point keys = Clock::now();
    for (int i = 1; i < kRows; ++i) SendMessageW(view, WM_KEYDOWN, VK_DOWN, 0);
    f.keys = MillisSince(keys);
    *selected = static_cast<int>(SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));

    f.paint = TimePaints(view);
    DestroyWindow(view);
    Pump();
    return f;
}

} // namespace

int main()
{
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);

    int toolkitLast = -1, nativeLast = -1;
    const TFigures toolkit = RunToolkitList(&toolkitLast);
    const TFigures native = RunNativeListView(&nativeLast);

    std::printf("%d rows of 3 columns, %dx%d window\n", kRows, kWidth, kHeight);
    std::printf("%-34s %14s %14s\n", "", "toolkit list", "native view");
    std::printf("%-34s %11.1f ms %11.1f ms\n", "build and lay out", toolkit.build, native.build);
    std::printf("%-34s %11.1f ms %11.1f ms\n", "selection first to last by keys", toolkit.keys, native.keys);
    std::printf("%-34s %11.3f ms %11.3f ms\n", "  per key", toolkit.keys / (kRows - 1), native.keys / (kRows - 1));
    std::printf("%-34s %11.2f ms %11.2f ms\n", "paint the visible rows", toolkit.paint, native.paint);
    std::printf("selected at the end: %d (toolkit), %d (native)\n", toolkitLast, nativeLast);
    return toolkitLast == kRows - 1 && nativeLast == kRows - 1 ? 0 : 1;
}

// Prints what a toolkit list with 10,000 multi-column rows costs, beside a
// native list view (report mode) holding the same rows, in the same run,
// the two taking turns (ABAB):
//   build  - from the window's creation to its first paint with every row
//            in (a new window and list each round), the same steps on both
//            sides
//   keys   - Down keys moving the selection (each key selects the next row
//            and scrolls it into view), each key followed by UpdateWindow
//            so that both lists paint what the key changed before the next
//   paint  - painting the visible rows (a whole-window repaint)
// Run under Wine with a display (scripts/wine-env.sh).
#include "Controls/List/ListHeaderItemUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListTextElementUI.h"
#include "Controls/List/ListUI.h"
#include "BenchSkinWindow.h"
#include "BenchStats.h"
#include "Core/PaintManagerUI.h"

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

using namespace SkinUI;

namespace {

using Clock = std::chrono::steady_clock;

const int kRows = 10000;
const int kWidth = 800;
const int kHeight = 600;
const int kPaints = 20;
const int kBuilds = 3;
const int kKeyBatches = 10;
// Ten batches of 100 make 1000 keys, well short of the 10,000 rows. The selection therefore cannot
// reach the last row, where Down would stop moving it and the check in main would fail.
const int kKeysPerBatch = 100;
// The widths add up to 700, which leaves 100 of the window's 800 pixels for a vertical scroll bar.
const int kColumnWidths[3] = {300, 150, 250};
const wchar_t* const kColumnNames[3] = {L"Name", L"Size", L"Place"};

double MillisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Both lists take their text from here, so they hold the same rows. Row 150 gives "Row number
// 150", "50 KB" (1050 % 1000) and "Folder 2\file150.txt" (150 % 37 is 2).
std::wstring Cell(int row, int column)
{
    switch (column) {
    case 0: return L"Row number " + std::to_wstring(row);
    case 1: return std::to_wstring(row * 7 % 1000) + L" KB";
    default: return L"Folder " + std::to_wstring(row % 37) + L"\\file" + std::to_wstring(row) + L".txt";
    }
}

// Empties the queue without waiting for more. It is called outside the timed parts, so that
// leftover messages are not charged to the next measurement.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Repaints the whole window `kPaints` times; milliseconds per paint.
double TimePaints(HWND hWnd)
{
    // Anything still waiting to be painted is painted before the clock starts.
    UpdateWindow(hWnd);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kPaints; ++i) {
        InvalidateRect(hWnd, nullptr, FALSE);
        // Sends WM_PAINT at once. Without it the invalidations would merge and the loop would
        // measure fewer paints than it divides by.
        UpdateWindow(hWnd);
    }
    // GDI may hold drawing calls back in a batch; flushing puts their cost inside the measured
    // time.
    GdiFlush();
    return MillisSince(start) / kPaints;
}

// `count` Down keys, each painted before the next; milliseconds per key.
double TimeKeys(HWND hWnd, int count)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        // Sent straight to the window procedure, so the key needs neither the message queue nor
        // the keyboard focus to arrive.
        SendMessageW(hWnd, WM_KEYDOWN, VK_DOWN, 0);
        UpdateWindow(hWnd);
    }
    GdiFlush();
    return MillisSince(start) / count;
}

// Build must run once before Selected or Rows is called, because m_list is null until then.
class ToolkitList {
public:
    // Milliseconds from creating the window to its first paint.
    double Build()
    {
        const Clock::time_point build = Clock::now();
        m_wnd.Create(nullptr, L"Toolkit list", WS_POPUP | WS_VISIBLE, 0, 0, 0, kWidth, kHeight);
        m_list = new CListUI;
        m_list->ApplyAttributeList(L"vscrollbar=\"true\" itemlinecolor=\"#FFE0E0E0\" itemtextpadding=\"4,0,4,0\" "
                                   L"bkcolor=\"#FFFFFFFF\"");
        for (int c = 0; c < 3; ++c) {
            CListHeaderItemUI* item = new CListHeaderItemUI;
            item->SetText(kColumnNames[c]);
            item->SetFixedWidth(kColumnWidths[c]);
            m_list->Add(item);
        }
        for (int r = 0; r < kRows; ++r) {
            CListTextElementUI* row = new CListTextElementUI;
            for (int c = 0; c < 3; ++c) row->SetColumnText(c, Cell(r, c).c_str());
            m_list->Add(row);
        }
        // The list is attached only when it is full, so the window has no tree to lay out or paint
        // while the rows go in.
        m_wnd.pm.AttachDialog(m_list);
        RECT client;
        GetClientRect(m_wnd.GetHWND(), &client);
        // Gives the list the client area's size inside the timed part, before the first paint
        // needs it.
        m_list->SetPos(client);
        UpdateWindow(m_wnd.GetHWND());
        // The time is taken here so that the selection below, which only prepares the key test,
        // stays out of it.
        const double ms = MillisSince(build);
        Pump();
        // Starting on row 0 makes the selected row equal to the number of Down keys sent, which
        // main relies on.
        m_list->SelectItem(0, true);
        UpdateWindow(m_wnd.GetHWND());
        return ms;
    }
    HWND Window() const { return m_wnd.GetHWND(); }
    int Selected() const { return m_list->GetCurSel(); }
    // The rows in the list, header not counted.
    int Rows() const { return m_list->GetCount(); }
    ~ToolkitList()
    {
        // Done in the destructor's body, while m_wnd still exists, so the window's last messages
        // reach a live object.
        DestroyWindow(m_wnd.GetHWND());
        Pump();
    }

private:
    CBenchSkinWindow m_wnd{L"ListBenchWindow"};
    CListUI* m_list = nullptr;
};

// The rows and the selection live in the control itself and are asked for by message; only the
// window handle is kept here.
class NativeList {
public:
    double Build()
    {
        const Clock::time_point build = Clock::now();
        // The view is itself a top-level window with no parent, so no host window's work is mixed
        // into its times.
        m_view = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0,
                                 kWidth, kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(m_view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNW col = {};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.cx = kColumnWidths[c];
            // The structure also serves for reading text back, hence the non-const pointer;
            // inserting a column only reads from it.
            col.pszText = const_cast<wchar_t*>(kColumnNames[c]);
            SendMessageW(m_view, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
        }
        // Filled the way a program fills a large view: room made for every
        // row first and no redrawing until the last one is in.
        SendMessageW(m_view, WM_SETREDRAW, FALSE, 0);
        SendMessageW(m_view, LVM_SETITEMCOUNT, kRows, 0);
        for (int r = 0; r < kRows; ++r) {
            std::wstring text = Cell(r, 0);
            LVITEMW item = {};
            item.mask = LVIF_TEXT;
            item.iItem = r;
            item.pszText = &text[0];
            SendMessageW(m_view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            for (int c = 1; c < 3; ++c) {
                std::wstring sub = Cell(r, c);
                // The message takes the row from its wParam and the column from iSubItem. Column 0
                // was already set by the insertion.
                item.iSubItem = c;
                item.pszText = &sub[0];
                SendMessageW(m_view, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
            }
        }
        // Must come before UpdateWindow, or the first paint would be missing from the build time.
        SendMessageW(m_view, WM_SETREDRAW, TRUE, 0);
        UpdateWindow(m_view);
        const double ms = MillisSince(build);
        Pump();
        SetFocus(m_view);
        LVITEMW state = {};
        // Both bits are needed: Down moves on from the focused row, while Selected looks for the
        // selected one.
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(m_view, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
        UpdateWindow(m_view);
        return ms;
    }
    HWND Window() const { return m_view; }
    int Selected() const
    {
        // Starting from -1 includes row 0 in the search. The result is -1 when nothing is
        // selected.
        return static_cast<int>(SendMessageW(m_view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    int Rows() const { return static_cast<int>(SendMessageW(m_view, LVM_GETITEMCOUNT, 0, 0)); }
    ~NativeList()
    {
        DestroyWindow(m_view);
        Pump();
    }

private:
    HWND m_view = nullptr;
};

} // namespace

// Builds each list three times, then runs the key and paint tests on the last pair built. A wrong
// row count or selection ends the run with 1, so no figures are printed for lists that did
// different work.
int main()
{
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);

    BenchStats toolkitBuild, nativeBuild, toolkitKeys, nativeKeys, toolkitPaint, nativePaint;
    std::unique_ptr<ToolkitList> toolkit;
    std::unique_ptr<NativeList> native;
    for (int round = 0; round < kBuilds; ++round) {
        // The old window goes before the new one is made. Assigning alone would construct the new
        // object first and destroy the old one afterwards.
        toolkit.reset();
        toolkit = std::make_unique<ToolkitList>();
        toolkitBuild.Add(toolkit->Build());
        native.reset();
        native = std::make_unique<NativeList>();
        nativeBuild.Add(native->Build());
        if (toolkit->Rows() != kRows || native->Rows() != kRows) {
            std::printf("build %d: %d rows in the toolkit's list, %d in the view, not %d\n", round, toolkit->Rows(),
                        native->Rows(), kRows);
            return 1;
        }
    }
    // The windows overlap; each is brought up before its turn.
    for (int batch = 0; batch < kKeyBatches; ++batch) {
        SetWindowPos(toolkit->Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        toolkitKeys.Add(TimeKeys(toolkit->Window(), kKeysPerBatch));
        SetWindowPos(native->Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        nativeKeys.Add(TimeKeys(native->Window(), kKeysPerBatch));
        // The selection is not reset between batches: after the third batch (index 2) both lists
        // must be on row 300.
        const int moved = (batch + 1) * kKeysPerBatch;
        if (toolkit->Selected() != moved || native->Selected() != moved) {
            std::printf("after %d keys: row %d selected in the toolkit's list, %d in the view\n", moved,
                        toolkit->Selected(), native->Selected());
            return 1;
        }
    }
    // The lists stay scrolled where the keys left them, so both paint the rows around row 1000.
    for (int round = 0; round < kBuilds; ++round) {
        SetWindowPos(toolkit->Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        toolkitPaint.Add(TimePaints(toolkit->Window()));
        SetWindowPos(native->Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        nativePaint.Add(TimePaints(native->Window()));
    }
    const int keys = kKeyBatches * kKeysPerBatch;
    const int toolkitLast = toolkit->Selected(), nativeLast = native->Selected();

    std::printf("%d rows of 3 columns, %dx%d window, toolkit list and native view in turns:\n", kRows, kWidth,
                kHeight);
    // One clock tick in milliseconds, passed to each ratio as its share of one operation: whole
    // for a build, a hundredth for a key, a twentieth for a paint. A tick of 0.0001 ms would be
    // 0.000001 ms per key.
    const double tickMs = BenchStats::SteadyClockTick() * 1000.0;
    toolkitBuild.Print("toolkit: window, rows, first paint", "ms", "%.1f");
    nativeBuild.Print("native view: window, rows, first paint (ref)", "ms", "%.1f");
    BenchStats::PrintRatio("toolkit / native, build", toolkitBuild, nativeBuild, tickMs);
    toolkitKeys.Print("toolkit: a Down key and its paint", "ms", "%.3f");
    nativeKeys.Print("native view: a Down key and its paint (ref)", "ms", "%.3f");
    BenchStats::PrintRatio("toolkit / native, key", toolkitKeys, nativeKeys, tickMs / kKeysPerBatch);
    toolkitPaint.Print("toolkit: paint the visible rows", "ms", "%.2f");
    nativePaint.Print("native view: paint the visible rows (ref)", "ms", "%.2f");
    BenchStats::PrintRatio("toolkit / native, paint", toolkitPaint, nativePaint, tickMs / kPaints);
    std::printf("  selected after %d keys: %d (toolkit), %d (native)\n", keys, toolkitLast, nativeLast);
    // Succeeds only if both selections are still on row 1000 after the repaints.
    return toolkitLast == keys && nativeLast == keys ? 0 : 1;
}

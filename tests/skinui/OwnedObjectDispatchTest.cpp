// Objects that controls own and that live lives of their own, while the
// toolkit calls out with them on the stack: the rich edit's text host (the
// selection-change notification of text the program inserts inside a
// message), the combo's drop-down (the combo's size handler while the
// drop-down closes, or while its window is destroyed), the effect player's
// capture of the window (the window's WM_PRINTCLIENT handler), and a
// calendar's queued notification naming the day chosen (the calendar
// removed by the program before the queue goes out). The handler removes the control,
// destroys or resizes the window, or does nothing (the control run); what
// the user sees goes on as it should, and nothing freed is read.
//
// The whole program is on the quarantine heap; each run is a child process
// of its own (DispatchChild.h). What each run let go (the text host, the
// drop-down, Direct3D's objects) must be freed by its end.
#include "Controls/Calendar/CalendarUI.h"
#include "Controls/Combo/ComboUI.h"
#include "Controls/Combo/ComboWnd.h"
#include "Controls/RichEditUI.h"
#include "Core/EffectPlayer3D.h"
#include "DispatchCaseRun.h"
#include "DispatchCaseTests.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// The message whose handler inserts text into the rich edit.
const UINT kInsertText = WM_APP + 1;

// The program inserts text inside a message; the selection-change
// notification's handler acts while the text services are still at work.
void RichEditSelectionChange(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CRichEditUI* edit = OpenRichEdit(run, root);
    ASSERT_NE(nullptr, edit) << "no text services";
    bool inserted = false;
    run.onMessage = [&](UINT uMsg, WPARAM, LPARAM lParam, LRESULT&) {
        if (uMsg == kInsertText) {
            edit->TxSendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"more "), nullptr);
            inserted = true;
            return true;
        }
        if (IsSelectionChange(uMsg, lParam)) run.Act(root, edit);
        return false;
    };
    // The text host goes with the control or its window, by the deferred
    // release like the control itself.
    if (run.does != TDoes::kNothing) run.freed.push_back(edit->GetHost());
    PostMessageW(run.hwnd, kInsertText, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return inserted; }, 3000));
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_EQ(std::wstring(L"more first"), edit->GetText().GetData());
    }
}

// Opens the combo's drop-down, has the combo's size handler act from then
// on, and ends the drop-down as `end` does; then checks what is left: the
// drop-down's window gone, and the rows back in the combo, unless the combo
// went too.
void EndDropDown(CCaseRun& run, void (*end)(HWND dropDown))
{
    CContainerUI* root = new CContainerUI;
    CComboUI* combo = AddCombo(root);
    run.Open(root);
    ASSERT_TRUE(combo->Activate());
    ASSERT_NE(nullptr, combo->GetDropDown());
    PumpFor(30);
    TDelegateHandler onSize;
    onSize.action = [&] { run.Act(root, combo); };
    combo->OnSize.Add(THandlerDelegate(&onSize, &TDelegateHandler::Run, 0));
    const HWND dropDown = combo->GetDropDown()->GetHWND();
    // However it ends, the drop-down deletes itself once nothing holds it.
    run.freed.push_back(combo->GetDropDown());
    end(dropDown);
    run.ExpectTheEnd();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dropDown); }, 3000));
    if (run.does == TDoes::kNothing) {
        EXPECT_EQ(nullptr, combo->GetDropDown());
        EXPECT_EQ(5, combo->GetCount());
        EXPECT_EQ(&run.wnd->pm, combo->GetItemAt(0)->GetManager());
    }
}

// The drop-down closes by WM_CLOSE: it hands the rows back and places the
// combo again, whose size handler acts.
void DropDownCloses(CCaseRun& run)
{
    EndDropDown(run, [](HWND dropDown) { PostMessageW(dropDown, WM_CLOSE, 0, 0); });
}

// The drop-down's window is destroyed by the program: its last message
// hands the rows back and places the combo again.
void DropDownDestroyed(CCaseRun& run)
{
    EndDropDown(run, [](HWND dropDown) { DestroyWindow(dropDown); });
}

// The Direct3D object the effect player made last, with a reference of the
// test's own: the player's are gone when the count is back to that one.
IDirect3D9* g_keptD3D = nullptr;

IDirect3D9* WINAPI CreateAndKeep(HMODULE library, UINT sdkVersion)
{
    // The library stays too: the player frees its own hold on it.
    static const HMODULE kept = LoadLibraryW(L"D3D9.DLL");
    (void)kept;
    IDirect3D9* d3d = CreateDirect3D9FromLibrary(library, sdkVersion);
    if (d3d) d3d->AddRef();
    g_keptD3D = d3d;
    return d3d;
}

// An effect job on the window: the player captures the window by
// WM_PRINTCLIENT, whose handler acts (a wider window cancels the effects).
void EffectCapture(CCaseRun& run)
{
    EffectPlayer3DApi().create = CreateAndKeep;
    run.letGo.push_back({"Direct3D", [] {
                             if (!g_keptD3D) return false;
                             g_keptD3D->AddRef();
                             return g_keptD3D->Release() == 1;
                         }});
    CContainerUI* root = new CContainerUI;
    root->SetBkColor(0xFF336699);
    run.Open(root);
    run.onMessage = [&](UINT uMsg, WPARAM, LPARAM, LRESULT&) {
        if (uMsg == WM_PRINTCLIENT) run.Act(nullptr, nullptr);
        return false;
    };
    TEffectParams job = {};
    job.duration = 200;
    job.backColor = kEffectNoColor;
    job.keyColor = kEffectNoColor;
    job.area = RECT{20, 20, 148, 148};
    job.alpha = 100;
    ASSERT_TRUE(run.wnd->pm.AddAnimationJob(job));
    run.ExpectTheEnd();
    // The effect ran to its end, or was cancelled: the player holds nothing.
    EXPECT_TRUE(PumpUntil([] { return !EffectPlayer3D().IsAnimating() && !EffectPlayer3D().HasPendingJobs(); }, 5000));
}

// The program picks a day (as a click on it would): the calendar queues
// "OnSelcetDay", whose lParam names the day's option. The program then
// acts at once, before the window's next message sends the queue out. The
// window's handler of the queued notification reads the day it names.
void CalendarQueuedDay(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CCalendarUI* calendar =
        AddControl<CCalendarUI>(root, L"cal", L"float=\"true\" pos=\"10,10,232,200\" bkcolor=\"#FFFFFFFF\"");
    run.Open(root);
    calendar->InitCalendar(2026, 1);
    PumpFor(30);
    // 30 January 2026, a Friday in the fifth row.
    CContainerUI* line = static_cast<CContainerUI*>(calendar->GetDayGrid()->GetItemAt(4));
    CControlUI* day = static_cast<CContainerUI*>(line->GetItemAt(5))->GetItemAt(0);
    const std::wstring dayText = day->GetText().GetData();
    ASSERT_FALSE(dayText.empty());
    int heard = 0;
    std::wstring named;
    run.hook = [&](TNotifyMsg& msg) {
        if (msg.sType != L"OnSelcetDay") return;
        ++heard;
        const CControlUI* option = reinterpret_cast<const CControlUI*>(msg.lParam);
        if (option) named = option->GetText().GetData();
    };
    ASSERT_TRUE(day->Activate());
    ASSERT_EQ(0, heard) << "queued";
    run.Act(root, calendar);
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_TRUE(PumpUntil([&] { return heard == 1; }, 3000));
        EXPECT_EQ(dayText, named);
    } else if (run.does == TDoes::kRemovesControl) {
        // Delivered without the calendar and its day, which went first.
        EXPECT_TRUE(PumpUntil([&] { return heard == 1; }, 3000));
        EXPECT_TRUE(run.Saw(L"OnSelcetDay:"));
        EXPECT_EQ(L"", named);
    } else {
        // It goes out with the window's last messages, before the tree ends.
        EXPECT_EQ(1, heard);
        EXPECT_EQ(dayText, named);
    }
}

const std::vector<TDoes> kOwnedDoings = {TDoes::kNothing, TDoes::kRemovesControl, TDoes::kDestroysWindow};
const std::vector<TDispatchCase> kOwnedCases = {
    {"RichEditSelectionChange", RichEditSelectionChange, kOwnedDoings},
    {"DropDownCloses", DropDownCloses, kOwnedDoings},
    {"DropDownDestroyed", DropDownDestroyed, kOwnedDoings},
    {"EffectCapture", EffectCapture, {TDoes::kNothing, TDoes::kResizesWindow, TDoes::kDestroysWindow}},
    {"CalendarQueuedDay", CalendarQueuedDay, kOwnedDoings},
};

SKINUI_DISPATCH_CASE_TESTS(OwnedObjectDispatch, kOwnedCases)

} // namespace

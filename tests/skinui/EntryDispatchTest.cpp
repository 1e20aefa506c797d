// Windows made by the program's own code whose creation fails: one that
// deletes itself after its last message, whose WM_CREATE answers -1 or
// whose handler destroys the window, created by the program's own code and
// from inside another toolkit window's message. Create returns no window
// and writes nothing into the object, which deletes itself once, later.
// And a skin the program builds whose window holds a second top-level
// element (a damaged skin file), an edit that ticks on a timer: the builder
// keeps the first element only, and the dropped one ends as any control
// does, its timer with it. Neither is a handler's doing at a call-out, so
// neither is a pair of the dispatch table (DispatchTable.h).
//
// The whole program is on the quarantine heap; each run is a child process
// of its own (DispatchChild.h).
#include "Controls/EditUI.h"
#include "Core/DialogBuilder.h"
#include "DispatchCaseRun.h"
#include "DispatchCaseTests.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// A window that deletes itself after its last message, and whose creation
// may fail.
class CSelfDeletingPopup : public CWindowWnd {
public:
    enum TCreation { kSucceeds, kAnswersMinusOne, kDestroysItself };
    explicit CSelfDeletingPopup(TCreation creation) : m_creation(creation) {}
    ~CSelfDeletingPopup() override { ++deleted; }
    const wchar_t* GetWindowClassName() const override { return L"SkinUISelfDeletingWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_CREATE && m_creation == kAnswersMinusOne) return -1;
        if (uMsg == WM_CREATE && m_creation == kDestroysItself) {
            DestroyWindow(m_hWnd);
            return 0;
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    void OnFinalMessage(HWND) override { delete this; }
    static inline int deleted = 0;

private:
    TCreation m_creation;
};

// Creates a self-deleting window, from the program's own code or from a
// message of the run's window; the window is meant to fail when the run
// destroys a window. What Create answered, and that the object deleted
// itself once (a window made is destroyed first).
void CreateAndExpect(CCaseRun& run, CSelfDeletingPopup::TCreation failure, bool insideAMessage)
{
    CSelfDeletingPopup::deleted = 0;
    const CSelfDeletingPopup::TCreation creation =
        run.DestroysWindow() ? failure : CSelfDeletingPopup::kSucceeds;
    HWND made = nullptr;
    auto create = [&] {
        run.acted = true;
        made = (new CSelfDeletingPopup(creation))->Create(nullptr, L"self-deleting", WS_POPUP, 0, 0, 0, 50, 50);
    };
    CContainerUI* root = new CContainerUI;
    root->SetBkColor(0xFF336699);
    run.Open(root);
    if (insideAMessage) {
        run.onMessage = [&](UINT uMsg, WPARAM, LPARAM, LRESULT&) {
            if (uMsg != WM_APP) return false;
            create();
            return true;
        };
        PostMessageW(run.hwnd, WM_APP, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return run.acted; }, 3000));
    } else {
        create();
    }
    if (run.DestroysWindow()) {
        EXPECT_EQ(nullptr, made);
    } else {
        ASSERT_NE(nullptr, made);
        EXPECT_TRUE(IsWindow(made));
        DestroyWindow(made);
    }
    EXPECT_TRUE(PumpUntilThenFor([] { return CSelfDeletingPopup::deleted > 0; }, 50, 3000));
    EXPECT_EQ(1, CSelfDeletingPopup::deleted);
    EXPECT_TRUE(IsWindow(run.hwnd));
    EXPECT_TRUE(CQuarantineHeap::Untouched());
}

void CreateAnswersMinusOneFromTheProgram(CCaseRun& run)
{
    CreateAndExpect(run, CSelfDeletingPopup::kAnswersMinusOne, false);
}
void CreateDestroysItselfFromTheProgram(CCaseRun& run)
{
    CreateAndExpect(run, CSelfDeletingPopup::kDestroysItself, false);
}
void CreateAnswersMinusOneInAMessage(CCaseRun& run)
{
    CreateAndExpect(run, CSelfDeletingPopup::kAnswersMinusOne, true);
}
void CreateDestroysItselfInAMessage(CCaseRun& run)
{
    CreateAndExpect(run, CSelfDeletingPopup::kDestroysItself, true);
}

// Makes the skin's "TickingEdit" elements: edits that look at what is typed
// into them every 10 ms.
class CTickingEdits : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const wchar_t* className) override
    {
        if (wcscmp(className, L"TickingEdit") != 0) return nullptr;
        made.push_back(new CEditUI);
        return made.back();
    }
    std::vector<CControlUI*> made;
};

// The program builds the skin into the run's window: the edit is the
// layout's child (the control run), or a second top-level element that
// the builder drops, which is its doing here. The kept tree is attached; an
// edit kept (the first tab stop, so it takes the focus) tells the window
// what is typed into it, one dropped is freed and ticks for none.
void BuildDropsAnElement(CCaseRun& run)
{
    const bool dropped = run.does == TDoes::kRemovesSender;
    const wchar_t* skin = dropped ? L"<Window><VerticalLayout bkcolor=\"#FF336699\"/>"
                                    L"<TickingEdit name=\"E\" enabletimer=\"true\" timerdelay=\"10\"/></Window>"
                                  : L"<Window><VerticalLayout bkcolor=\"#FF336699\">"
                                    L"<TickingEdit name=\"E\" enabletimer=\"true\" timerdelay=\"10\"/>"
                                    L"</VerticalLayout></Window>";
    run.Show();
    CTickingEdits edits;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(skin, nullptr, &edits, &run.wnd->pm);
    ASSERT_NE(nullptr, root);
    run.UseTree(root);
    ASSERT_EQ(1u, edits.made.size());
    run.acted = true;
    if (dropped) run.freed.push_back(edits.made[0]);
    run.wnd->pm.AttachDialog(root);
    run.ExpectTheEnd();
    if (dropped) {
        // Long enough for many ticks of a timer left behind.
        PumpFor(100);
    } else {
        CEditUI* edit = static_cast<CEditUI*>(edits.made[0]);
        ASSERT_TRUE(PumpUntil([&] { return edit->GetNativeEditHWND() != nullptr; }, 3000));
        SetWindowTextW(edit->GetNativeEditHWND(), L"typed");
        EXPECT_TRUE(PumpUntil([&] { return run.Saw(L"OnEditTimer:E"); }, 3000));
    }
    EXPECT_TRUE(CQuarantineHeap::Untouched());
}

// A creation that succeeds, or fails.
const std::vector<TDoes> kNothingOrWindow = {TDoes::kNothing, TDoes::kDestroysWindow};
const std::vector<TDispatchCase> kEntryCases = {
    {"CreateAnswersMinusOneFromTheProgram", CreateAnswersMinusOneFromTheProgram, kNothingOrWindow},
    {"CreateDestroysItselfFromTheProgram", CreateDestroysItselfFromTheProgram, kNothingOrWindow},
    {"CreateAnswersMinusOneInAMessage", CreateAnswersMinusOneInAMessage, kNothingOrWindow},
    {"CreateDestroysItselfInAMessage", CreateDestroysItselfInAMessage, kNothingOrWindow},
    {"BuildDropsAnElement", BuildDropsAnElement, {TDoes::kNothing, TDoes::kRemovesSender}},
};

SKINUI_DISPATCH_CASE_TESTS(EntryDispatch, kEntryCases)

} // namespace

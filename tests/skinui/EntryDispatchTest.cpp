// The program's own code calls into the toolkit outside any message, and
// the toolkit calls out from there through a window message: a rich edit's
// SetText (its selection-change notification), a paint manager's
// SetTransparent (the window's style-change message), a combo's and a
// calendar button's Activate (the activation messages of the pop-up they
// show). The handler destroys the window or the control, or nothing (the
// control run); the toolkit code still on the stack reads nothing freed.
// Also a window that deletes itself after its last message and whose
// creation fails (WM_CREATE answers -1, or its handler destroys the
// window), created by the program's own code and from inside another
// toolkit window's message: Create returns no window and writes nothing
// into the object, which deletes itself once, later. And a skin the program
// builds whose window holds a second top-level element (a damaged skin
// file), an edit that ticks on a timer: the builder keeps the first element
// only, and the dropped one ends as any control does, its timer with it.
//
// The whole program is on the quarantine heap; each run is a child process
// of its own (DispatchChild.h).
#include "Controls/ButtonUI.h"
#include "Controls/Combo/ComboUI.h"
#include "Controls/Combo/ComboWnd.h"
#include "Controls/EditUI.h"
#include "Controls/RichEditUI.h"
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

// The rich edit's text set by the program: the selection-change handler.
void SetTextFromTheProgram(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CRichEditUI* edit = OpenRichEdit(run, root);
    ASSERT_NE(nullptr, edit) << "no text services";
    run.onMessage = [&](UINT uMsg, WPARAM, LPARAM lParam, LRESULT&) {
        if (IsSelectionChange(uMsg, lParam)) run.Act(root, edit);
        return false;
    };
    edit->SetText(L"second");
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_EQ(std::wstring(L"second"), edit->GetText().GetData());
    } else if (run.does == TDoes::kRemovesControl) {
        EXPECT_EQ(0, root->GetCount());
    }
}

// The window's opacity set by the program: the style-change handler.
void SetTransparentFromTheProgram(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    root->SetBkColor(0xFF336699);
    run.Open(root);
    run.onMessage = [&](UINT uMsg, WPARAM wParam, LPARAM, LRESULT&) {
        if (uMsg == WM_STYLECHANGED && wParam == static_cast<WPARAM>(GWL_EXSTYLE)) run.Act(nullptr, nullptr);
        return false;
    };
    run.wnd->pm.SetTransparent(128);
    run.ExpectTheEnd();
    if (!run.DestroysWindow()) {
        BYTE alpha = 0;
        DWORD flags = 0;
        EXPECT_TRUE(GetLayeredWindowAttributes(run.hwnd, nullptr, &alpha, &flags));
        EXPECT_EQ(128, alpha);
    }
}

// A combo opened by the program: the drop-down makes the window's caption
// active, and the handler of that message acts.
void ComboActivateFromTheProgram(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CComboUI* combo = AddCombo(root);
    run.Open(root);
    run.onMessage = [&](UINT uMsg, WPARAM wParam, LPARAM, LRESULT&) {
        if (uMsg == WM_NCACTIVATE && wParam) run.Act(root, combo);
        return false;
    };
    combo->Activate();
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        ASSERT_NE(nullptr, combo->GetDropDown());
        EXPECT_TRUE(IsWindowVisible(combo->GetDropDown()->GetHWND()));
        EXPECT_TRUE(run.Saw(L"dropdown:combo"));
    } else {
        EXPECT_FALSE(run.Saw(L"dropdown:combo"));
    }
}

// A calendar button pressed by the program: showing its pop-up takes the
// activation from the window, whose handler of that acts.
void ButtonActivateFromTheProgram(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CButtonUI* button =
        AddControl<CButtonUI>(root, L"pick", L"float=\"true\" pos=\"20,20,150,46\" text=\"Pick\" calendarname=\"drop\"");
    run.Open(root);
    SetActiveWindow(run.hwnd);
    PumpFor(20);
    ASSERT_EQ(run.hwnd, GetActiveWindow());
    run.onMessage = [&](UINT uMsg, WPARAM wParam, LPARAM, LRESULT&) {
        if (uMsg == WM_NCACTIVATE && !wParam) run.Act(root, button);
        return false;
    };
    button->Activate();
    run.ExpectTheEnd();
    EXPECT_TRUE(run.Saw(L"click:pick"));
}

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
    const bool dropped = run.does == TDoes::kRemovesControl;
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

const std::vector<TDoes> kEveryDoing = {TDoes::kNothing, TDoes::kRemovesControl, TDoes::kDestroysWindow};
// The window's own calls: nothing or the window (no control is involved);
// a creation that succeeds, or fails.
const std::vector<TDoes> kNothingOrWindow = {TDoes::kNothing, TDoes::kDestroysWindow};
const std::vector<TDispatchCase> kEntryCases = {
    {"SetTextFromTheProgram", SetTextFromTheProgram, kEveryDoing},
    {"SetTransparentFromTheProgram", SetTransparentFromTheProgram, kNothingOrWindow},
    {"ComboActivateFromTheProgram", ComboActivateFromTheProgram, kEveryDoing},
    {"ButtonActivateFromTheProgram", ButtonActivateFromTheProgram, kEveryDoing},
    {"CreateAnswersMinusOneFromTheProgram", CreateAnswersMinusOneFromTheProgram, kNothingOrWindow},
    {"CreateDestroysItselfFromTheProgram", CreateDestroysItselfFromTheProgram, kNothingOrWindow},
    {"CreateAnswersMinusOneInAMessage", CreateAnswersMinusOneInAMessage, kNothingOrWindow},
    {"CreateDestroysItselfInAMessage", CreateDestroysItselfInAMessage, kNothingOrWindow},
    {"BuildDropsAnElement", BuildDropsAnElement, {TDoes::kNothing, TDoes::kRemovesControl}},
};

SKINUI_DISPATCH_CASE_TESTS(EntryDispatch, kEntryCases)

} // namespace

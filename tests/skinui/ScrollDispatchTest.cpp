// Scrolling while the toolkit calls out: a scrolled container (a vertical
// layout) or a rich edit moves its vertical bar, which places itself again
// at the new position; the bar's size handler removes the scrolled control
// (the bar goes with it), destroys the window, or does nothing (the control
// run). The scroll comes from the mouse wheel or from the program's own
// SetScrollPos. What the scroll goes on with after the call-out is still
// there to read, and what the user sees goes on as it should.
//
// The whole program is on the quarantine heap, riched20's blocks too; each
// run is a child process of its own (DispatchChild.h).
#include "Controls/RichEditUI.h"
#include "Controls/ScrollBarUI.h"
#include "Core/VerticalLayoutUI.h"
#include "DispatchCaseRun.h"
#include "DispatchCaseTests.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// How a case scrolls its control one way down.
enum class TScroll { kWheel, kProgram };

// Arms the bar's size handler, then scrolls `scrolled` down as `how` says:
// a wheel notch over it, or its own SetScrollPos a line further down.
void ScrollWithHandler(CCaseRun& run, CContainerUI* root, CContainerUI* scrolled, TScroll how)
{
    CScrollBarUI* bar = scrolled->GetVerticalScrollBar();
    ASSERT_TRUE(bar && bar->IsVisible()) << "nothing to scroll";
    ASSERT_EQ(0, bar->GetScrollPos());
    bool armed = false;
    TDelegateHandler onSize;
    onSize.action = [&] {
        if (armed) run.Act(root, scrolled);
    };
    bar->OnSize.Add(THandlerDelegate(&onSize, &TDelegateHandler::Run, 0));
    armed = true;
    if (how == TScroll::kWheel) {
        const POINT at = Centre(scrolled->GetPos());
        MouseWheel(run.hwnd, at.x, at.y, -1);
    } else {
        scrolled->SetScrollPos(SIZE{0, bar->GetLineSize()});
    }
    PumpUntil([&] { return run.acted; }, 3000);
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_GT(scrolled->GetScrollPos().cy, 0);
    } else if (run.does == TDoes::kRemovesControl) {
        EXPECT_EQ(0, root->GetCount());
    }
}

// A layout of eight rows of 40 pixels in 120: its bar shows.
void ScrollLayout(CCaseRun& run, TScroll how)
{
    CContainerUI* root = new CContainerUI;
    CVerticalLayoutUI* layout = new CVerticalLayoutUI;
    layout->ApplyAttributeList(L"float=\"true\" pos=\"10,10,210,130\" vscrollbar=\"true\"");
    root->Add(layout);
    std::vector<CControlUI*> rows;
    for (int i = 0; i < 8; ++i) {
        rows.push_back(new CCountedUI((L"P" + std::to_wstring(i)).c_str()));
        rows.back()->SetFixedHeight(40);
        rows.back()->SetBkColor(i % 2 ? 0xFFFF0000 : 0xFF00FF00);
        layout->Add(rows.back());
    }
    run.Open(root);
    if (run.does == TDoes::kRemovesControl) run.freed.push_back(layout->GetVerticalScrollBar());
    ScrollWithHandler(run, root, layout, how);
    if (run.does == TDoes::kNothing) {
        // The rows moved up with the bar.
        EXPECT_EQ(layout->GetPos().top - layout->GetScrollPos().cy, rows[0]->GetPos().top);
    } else {
        EXPECT_EQ(8, CCountedUI::destroyed);
    }
}

void LayoutByWheel(CCaseRun& run) { ScrollLayout(run, TScroll::kWheel); }
void LayoutBySetScrollPos(CCaseRun& run) { ScrollLayout(run, TScroll::kProgram); }

// A plain-text rich edit of 30 lines in 100 pixels: its bar shows.
void ScrollRichEdit(CCaseRun& run, TScroll how)
{
    CContainerUI* root = new CContainerUI;
    CRichEditUI* edit = OpenRichEdit(run, root, L"vscrollbar=\"true\" rich=\"false\"");
    ASSERT_NE(nullptr, edit) << "no text services";
    std::wstring text;
    for (int i = 0; i < 30; ++i) text += L"line " + std::to_wstring(i) + L"\r\n";
    edit->SetText(text.c_str());
    PumpFor(30);
    if (run.does != TDoes::kNothing) {
        run.freed.push_back(edit->GetHost());
        run.freed.push_back(edit->GetVerticalScrollBar());
    }
    ScrollWithHandler(run, root, edit, how);
}

void RichEditByWheel(CCaseRun& run) { ScrollRichEdit(run, TScroll::kWheel); }
void RichEditBySetScrollPos(CCaseRun& run) { ScrollRichEdit(run, TScroll::kProgram); }

const std::vector<TDoes> kScrollDoings = {TDoes::kNothing, TDoes::kRemovesControl, TDoes::kDestroysWindow};
const std::vector<TDispatchCase> kScrollCases = {
    {"LayoutByWheel", LayoutByWheel, kScrollDoings},
    {"LayoutBySetScrollPos", LayoutBySetScrollPos, kScrollDoings},
    {"RichEditByWheel", RichEditByWheel, kScrollDoings},
    {"RichEditBySetScrollPos", RichEditBySetScrollPos, kScrollDoings},
};

SKINUI_DISPATCH_CASE_TESTS(ScrollDispatch, kScrollCases)

} // namespace

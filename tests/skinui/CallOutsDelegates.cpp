// Rows of the dispatch table (DispatchTable.h): the delegate lists of a
// control, each with a handler that acts: OnInit as the control is added,
// OnDestroy as it ends, OnSize as it is placed, OnEvent as an event reaches
// it, OnNotify as it notifies.
#include "Controls/ButtonUI.h"
#include "Core/VerticalLayoutUI.h"
#include "DispatchRows.h"
#include "DispatchTable.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

// A control is added to the holder, inside a message or by the program
// outside any: its OnInit handler acts.
void OnInit(CCaseRun& run)
{
    run.Open();
    CControlUI* added = run.Make<CControlUI>(L"added", L"float=\"true\" pos=\"20,20,120,60\" bkcolor=\"#FFFF0000\"");
    added->SetAction(kStepGroup, &run.wnd->pm);
    run.SetSender(added, run.holder);
    run.senderNotListedYet = true;
    TDelegateHandler onInit;
    onInit.action = [&] { run.Act(); };
    added->OnInit.Add(THandlerDelegate(&onInit, &TDelegateHandler::Run, 0));
    bool taken = false;
    auto add = [&] { taken = run.holder->Add(added); };
    if (run.ByMessage())
        InAMessage(run, add);
    else
        add();
    // A holder that ended takes nothing: the control is the caller's, who
    // ends it.
    if (!taken) delete added;
    run.ExpectTheEnd();
    if (run.WindowKept() && run.does != TDoes::kRemovesParent) {
        // Its holder lists it only once its OnInit is over: a RemoveAll in
        // there leaves it.
        EXPECT_TRUE(taken);
        EXPECT_EQ(run.SenderKept() || run.does == TDoes::kEmptiesParent, run.holder->GetItemIndex(added) >= 0);
    }
}

// A control is removed: its OnDestroy handler acts as it ends, at once
// (the program's Remove from a holder that destroys at once) or by the
// holder's delayed clean-up (a message). Whatever the handler does, the
// control ends once (a removal of it again finds it gone).
void OnDestroy(CCaseRun& run)
{
    CCountedUI* doomed = new CCountedUI(L"doomed");
    doomed->ApplyAttributeList(L"float=\"true\" pos=\"20,20,120,60\"");
    run.holder->Add(doomed);
    // Removed with the delayed clean-up, it names no parent as it ends.
    run.SetSender(doomed, run.holder);
    run.Open();
    TDelegateHandler onDestroy;
    onDestroy.action = [&] { run.Act(); };
    doomed->OnDestroy.Add(THandlerDelegate(&onDestroy, &TDelegateHandler::Run, 0));
    run.freed.push_back(doomed);
    run.holder->SetDelayedDestroy(run.ByMessage());
    EXPECT_TRUE(run.holder->Remove(doomed));
    if (run.ByMessage()) {
        EXPECT_FALSE(run.acted) << "ended later, by the clean-up message";
    }
    run.ExpectTheEnd();
    EXPECT_EQ(1, CCountedUI::destroyed);
}

// A container of three children is removed: as it ends its children (at
// once, or by the delayed clean-up's message), the first one's OnDestroy
// handler acts on the second, which the container still lists.
void ChildOnDestroy(CCaseRun& run)
{
    CContainerUI* box = run.Add<CContainerUI>(L"box", L"float=\"true\" pos=\"10,10,210,210\"");
    box->EnableScrollBar(true, false);
    CControlUI* children[3] = {};
    for (int i = 0; i < 3; ++i)
        children[i] = run.Add<CControlUI>((L"C" + std::to_wstring(i)).c_str(), L"height=\"40\"", box);
    run.SetSender(children[1], box);
    run.Open();
    TDelegateHandler onDestroy;
    onDestroy.action = [&] { run.Act(); };
    children[0]->OnDestroy.Add(THandlerDelegate(&onDestroy, &TDelegateHandler::Run, 0));
    run.freed.push_back(box);
    for (CControlUI* child : children) run.freed.push_back(child);
    run.holder->SetDelayedDestroy(run.ByMessage());
    EXPECT_TRUE(run.holder->Remove(box));
    if (run.ByMessage()) {
        EXPECT_FALSE(run.acted) << "ended later, by the clean-up message";
    }
    run.ExpectTheEnd();
}

// A vertical layout places its two children: the first one's OnSize
// handler acts, at the paint that lays the window out, or as the program
// places the layout.
void OnSize(CCaseRun& run)
{
    CVerticalLayoutUI* layout = run.Add<CVerticalLayoutUI>(L"layout", L"float=\"true\" pos=\"10,10,210,210\"");
    CControlUI* a = run.Add<CControlUI>(L"A", L"height=\"40\" bkcolor=\"#FFFF0000\"", layout);
    CControlUI* b = run.Add<CControlUI>(L"B", L"height=\"40\" bkcolor=\"#FF00FF00\"", layout);
    run.SetSender(a);
    run.Open();
    TDelegateHandler onSize;
    onSize.action = [&] { run.Act(); };
    a->OnSize.Add(THandlerDelegate(&onSize, &TDelegateHandler::Run, 0));
    if (run.ByMessage()) {
        layout->NeedUpdate();
    } else {
        RECT moved = layout->GetPos();
        OffsetRect(&moved, 0, 10);
        layout->SetPos(moved);
    }
    run.ExpectTheEnd();
    if (run.does == TDoes::kRemovesSender) {
        // The layout goes on with what is left.
        EXPECT_EQ(layout->GetPos().top, b->GetPos().top);
    }
}

// A press of the mouse on a control, or the program's own event for it:
// its OnEvent handler acts.
void OnEvent(CCaseRun& run)
{
    CControlUI* pressed = run.Add<CControlUI>(L"pressed", L"float=\"true\" pos=\"20,20,120,60\" bkcolor=\"#FFFF0000\"");
    run.SetSender(pressed);
    run.Open();
    TDelegateHandler onEvent;
    onEvent.action = [&] { run.Act(); };
    pressed->OnEvent.Add(THandlerDelegate(&onEvent, &TDelegateHandler::OnEvent, UIEVT_BUTTONDOWN, 0));
    if (run.ByMessage()) {
        ClickOn(run, pressed);
    } else {
        TControlEvent event = {};
        event.Type = UIEVT_BUTTONDOWN;
        event.pSender = pressed;
        event.ptMouse = Centre(pressed->GetPos());
        pressed->Event(event);
    }
    run.ExpectTheEnd();
}

// A button's "click", as the mouse lets go over it or as the program
// notifies it: the button's OnNotify handler acts before the window hears
// it.
void OnNotify(CCaseRun& run)
{
    CButtonUI* button = OpenWithButton(run);
    TDelegateHandler onNotify;
    onNotify.action = [&] { run.Act(); };
    button->OnNotify.Add(THandlerDelegate(&onNotify, &TDelegateHandler::OnNotify, L"click", 0));
    if (run.ByMessage())
        ClickOn(run, button);
    else
        run.wnd->pm.SendNotify(button, L"click");
    run.ExpectTheEnd();
    if (run.SenderKept()) {
        // The delegate consumed it.
        EXPECT_FALSE(run.Saw(L"click:go"));
    }
}

} // namespace

const std::vector<TCallOut>& DelegateCallOuts()
{
    static const std::vector<TCallOut> rows = {
        {"OnInit", OnInit, kNoTrait, nullptr, nullptr},
        {"OnDestroy", OnDestroy, kNoTrait, nullptr, nullptr},
        {"ChildOnDestroy", ChildOnDestroy, kNoTrait, nullptr, nullptr},
        {"OnSize", OnSize, kNoTrait, nullptr, nullptr},
        {"OnEvent", OnEvent, kNoTrait, nullptr, nullptr},
        {"OnNotify", OnNotify, kNoTrait, nullptr, nullptr},
    };
    return rows;
}

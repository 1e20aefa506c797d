// Loops that call out once per child: laying the children out (a child may
// notify from SetPos, as an ActiveX host shows its control from there),
// applying an attribute list (an attribute may notify), destroying children
// (their OnDestroy handlers run). A handler may destroy the window, the
// control or a sibling; the loop goes on with what is left and touches
// nothing that went. The whole program lives on the quarantine heap, so any
// read of a freed control, container, array or manager faults where it
// happens.
#include "Controls/List/ListUI.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/VerticalLayoutUI.h"
#include "DoomedWindow.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>
#include <vector>

using namespace SkinUI;

namespace {

// Notifies "placed" from SetPos, after taking its place.
class CPlacedProbe : public CCountedUI {
public:
    explicit CPlacedProbe(const wchar_t* name) : CCountedUI(name) {}
    void SetPos(RECT rc) override
    {
        CControlUI::SetPos(rc);
        if (m_pManager) m_pManager->SendNotify(this, L"placed");
    }
};

enum TAction { kDestroyWindow, kRemoveItself, kRemoveSiblingBefore, kRemoveSiblingAfter, kRemoveContainer };

const char* NameOf(TAction action)
{
    switch (action) {
    case kDestroyWindow: return "destroys the window";
    case kRemoveItself: return "removes the control";
    case kRemoveSiblingBefore: return "removes the sibling before";
    case kRemoveSiblingAfter: return "removes the sibling after";
    case kRemoveContainer: return "removes the container";
    }
    return "";
}

class LoopDispatchSafetyTest : public testing::Test {
public:
    void SetUp() override
    {
        SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
        PumpFor(10);
        CQuarantineHeap::Empty();
        CDoomedWindow::deleted = 0;
        CCountedUI::destroyed = 0;
    }
    void TearDown() override
    {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        PumpFor(10);
    }
    // Shows a doomed window; `root` is attached by the caller or here.
    void Open(CControlUI* root)
    {
        wnd = new CDoomedWindow;
        wnd->log = &log;
        wnd->hook = [this](TNotifyMsg& msg) { OnNotify(msg); };
        ASSERT_TRUE(wnd->Show());
        hwnd = wnd->GetHWND();
        if (root) wnd->pm.AttachDialog(root);
    }
    // Does the case's action once, on the first notification `trigger`
    // from `sender`.
    void OnNotify(TNotifyMsg& msg)
    {
        if (acted || msg.sType != trigger || msg.pSender != sender) return;
        acted = true;
        Act();
    }
    void Act()
    {
        switch (action) {
        case kDestroyWindow: DestroyWindow(hwnd); break;
        case kRemoveItself: holder->Remove(sender); break;
        case kRemoveSiblingBefore: holder->Remove(before); break;
        case kRemoveSiblingAfter: holder->Remove(after); break;
        case kRemoveContainer: outer->Remove(holder); break;
        }
    }
    // The window gone when it should be (its object is deleted when the
    // message loop gets to it), and what the quarantine heap saw.
    void ExpectCleanEnd()
    {
        EXPECT_TRUE(acted);
        if (action == kDestroyWindow) {
            EXPECT_FALSE(IsWindow(hwnd));
            EXPECT_TRUE(PumpUntilThenFor([] { return CDoomedWindow::deleted > 0; }, 30, 3000));
            EXPECT_EQ(1, CDoomedWindow::deleted);
        }
        EXPECT_TRUE(CQuarantineHeap::Untouched());
    }
    // Waits, with a bound, for `count` controls to have been deleted (the
    // message loop frees what was destroyed), and a while longer for more.
    static void ExpectDeleted(int count)
    {
        PumpUntilThenFor([count] { return CCountedUI::destroyed >= count; }, 30, 3000);
        EXPECT_EQ(count, CCountedUI::destroyed);
    }
    // An OnDestroy handler: the action when `sender` goes.
    bool OnChildDestroyed(void* control, int)
    {
        if (control == sender && !acted) {
            acted = true;
            Act();
        }
        return true;
    }
    void WatchDestruction(CControlUI* child)
    {
        child->OnDestroy.Add(CDelegate<LoopDispatchSafetyTest, LoopDispatchSafetyTest, int>(
            this, &LoopDispatchSafetyTest::OnChildDestroyed, 0));
    }

    CDoomedWindow* wnd = nullptr;
    HWND hwnd = nullptr;
    std::vector<std::wstring> log;
    TAction action = kDestroyWindow;
    bool acted = false;
    const wchar_t* trigger = L"";
    CControlUI* sender = nullptr;
    CContainerUI* holder = nullptr;  // holds sender and its siblings
    CContainerUI* outer = nullptr;   // holds `holder`
    CControlUI* before = nullptr;
    CControlUI* after = nullptr;
};

// The entry that follows the first "placed" of the notifying child in the
// same layout pass: the next child still there must be placed right away.
std::wstring PlacedAfterFirst(const std::vector<std::wstring>& log, const std::wstring& entry)
{
    const auto at = std::find(log.begin(), log.end(), entry);
    return at == log.end() || at + 1 == log.end() ? L"" : *(at + 1);
}

// Each case on its own, so that a fault (which ends the program) names it.
std::string CaseName(const char* what, TAction action)
{
    std::string name = std::string(what) + "_" + NameOf(action);
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

enum TLayoutKind { kContainer, kVertical, kHorizontal, kListBody };
const char* const kLayoutNames[] = {"container", "vertical layout", "horizontal layout", "list body"};

class LayoutDispatchTest : public LoopDispatchSafetyTest,
                           public testing::WithParamInterface<std::tuple<TLayoutKind, TAction>> {};

// A child notifies as it is placed; its handler destroys the window, the
// child itself, or a sibling before or after it.
TEST_P(LayoutDispatchTest, ALayoutSurvivesAChildsHandler)
{
    const TLayoutKind kind = std::get<0>(GetParam());
    action = std::get<1>(GetParam());
    CContainerUI* root = nullptr;
    switch (kind) {
    case kContainer: root = new CContainerUI; break;
    case kVertical: root = new CVerticalLayoutUI; break;
    case kHorizontal: root = new CHorizontalLayoutUI; break;
    case kListBody: root = new CListUI; break;
    }
    CControlUI* children[] = {new CPlacedProbe(L"A"), new CPlacedProbe(L"N"), new CPlacedProbe(L"C"),
                              new CPlacedProbe(L"D")};
    for (CControlUI* child : children) {
        child->ApplyAttributeList(L"width=\"50\" height=\"30\"");
        root->Add(child);
    }
    holder = kind == kListBody ? static_cast<CListUI*>(root)->GetList() : root;
    holder->SetDelayedDestroy(false);  // removed children go at once
    before = children[0];
    sender = children[1];
    after = children[2];
    trigger = L"placed";
    Open(root);  // the first paint lays the tree out
    PumpFor(50);
    ExpectCleanEnd();
    if (action == kDestroyWindow) {
        ExpectDeleted(4);
        return;
    }
    ExpectDeleted(1);
    // The walk went on with the next child that is still there.
    EXPECT_EQ(action == kRemoveSiblingAfter ? L"placed:D" : L"placed:C", PlacedAfterFirst(log, L"placed:N"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutDispatchTest,
                         testing::Combine(testing::Values(kContainer, kVertical, kHorizontal, kListBody),
                                          testing::Values(kDestroyWindow, kRemoveItself, kRemoveSiblingBefore,
                                                          kRemoveSiblingAfter)),
                         [](const testing::TestParamInfo<std::tuple<TLayoutKind, TAction>>& info) {
                             return CaseName(kLayoutNames[std::get<0>(info.param)], std::get<1>(info.param));
                         });

class AttributeDispatchTest : public LoopDispatchSafetyTest, public testing::WithParamInterface<TAction> {};

// A control whose attribute list hides it while it has the focus: the
// "killfocus" handler runs before the list's next attribute.
TEST_P(AttributeDispatchTest, AnAttributeListStopsWhenItsControlHasGone)
{
    action = GetParam();
    CContainerUI* root = new CContainerUI;
    CCountedUI* control = new CCountedUI(L"A");
    CCountedUI* sibling = new CCountedUI(L"B");
    root->Add(control);
    root->Add(sibling);
    root->SetDelayedDestroy(false);
    holder = root;
    sender = control;
    after = sibling;
    trigger = L"killfocus";
    Open(root);
    PumpFor(30);
    wnd->pm.SetFocus(control);
    CControlUI* applied = control->ApplyAttributeList(L"visible=\"false\" text=\"after\"");
    ExpectCleanEnd();
    if (action == kRemoveSiblingAfter) {
        ASSERT_EQ(control, applied);
        EXPECT_EQ(std::wstring(L"after"), control->GetText().GetData());
    } else {
        EXPECT_EQ(nullptr, applied);
        ExpectDeleted(action == kDestroyWindow ? 2 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Attributes, AttributeDispatchTest,
                         testing::Values(kDestroyWindow, kRemoveItself, kRemoveSiblingAfter),
                         [](const testing::TestParamInfo<TAction>& info) { return CaseName("attribute", info.param); });

class RemoveAllDispatchTest : public LoopDispatchSafetyTest, public testing::WithParamInterface<TAction> {};

// A child's OnDestroy handler runs while its container empties itself: it
// may destroy the window, a sibling or the container.
TEST_P(RemoveAllDispatchTest, RemoveAllSurvivesADestroyHandler)
{
    action = GetParam();
    CContainerUI* root = new CContainerUI;
    CContainerUI* box = new CContainerUI;
    root->Add(box);
    root->SetDelayedDestroy(false);
    box->SetDelayedDestroy(false);
    CCountedUI* children[] = {new CCountedUI(L"A"), new CCountedUI(L"B"), new CCountedUI(L"C")};
    for (CCountedUI* child : children) {
        box->Add(child);
        WatchDestruction(child);
    }
    outer = root;
    holder = box;
    before = children[0];
    sender = children[1];
    after = children[2];
    Open(root);
    PumpFor(30);
    box->RemoveAll();
    ExpectCleanEnd();
    // Each child went once (twice would have read its freed memory).
    ExpectDeleted(3);
    if (action != kDestroyWindow && action != kRemoveContainer) {
        EXPECT_EQ(0, box->GetCount());
    }
}

INSTANTIATE_TEST_SUITE_P(RemoveAll, RemoveAllDispatchTest,
                         testing::Values(kDestroyWindow, kRemoveSiblingBefore, kRemoveSiblingAfter, kRemoveContainer),
                         [](const testing::TestParamInfo<TAction>& info) { return CaseName("child", info.param); });

// Children removed with a delayed destruction go in one batch later; the
// first one's handler destroys the window and the paint manager with it.
TEST_F(LoopDispatchSafetyTest, DelayedCleanupSurvivesADestroyHandlerThatDestroysTheWindow)
{
    action = kDestroyWindow;
    CContainerUI* root = new CContainerUI;
    CCountedUI* children[] = {new CCountedUI(L"A"), new CCountedUI(L"B"), new CCountedUI(L"C")};
    for (CCountedUI* child : children) {
        root->Add(child);
        WatchDestruction(child);
    }
    sender = children[0];
    Open(root);
    PumpFor(30);
    root->Remove(children[0]);
    root->Remove(children[1]);
    EXPECT_EQ(0, CCountedUI::destroyed);  // not yet
    PumpFor(50);
    ExpectCleanEnd();
    ExpectDeleted(3);
}

} // namespace

// Paths on which the toolkit calls out while it still holds a control, a
// container or the window further down the stack: removing a child, the
// delayed clean-up, size handlers, selecting a tab page, list keys, scroll
// bar arrows, list columns, styles, tree check boxes, an edit's held check
// and a notification from a worker thread. On each the handler destroys
// the window (its paint manager and tree with it) or the control it was
// called for; what the user sees goes on as it should, and nothing freed is
// read. The program's memory is on the quarantine heap, so such a read
// faults where it happens and ends the process; each case therefore runs in
// a process of its own (DispatchChild.h), and the report names the case.
//
// Also: a press whose button-down handler opens a modal loop (a message
// box takes the capture away) ends there; a scroll bar's arrow does not go
// on repeating.
#include "Controls/CheckBoxUI.h"
#include "Controls/EditUI.h"
#include "Controls/List/ListHeaderItemUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListLabelElementUI.h"
#include "Controls/List/ListUI.h"
#include "Controls/OptionUI.h"
#include "Controls/ScrollBarUI.h"
#include "Controls/Tree/TreeNodeUI.h"
#include "Controls/Tree/TreeViewUI.h"
#include "Core/TabLayoutUI.h"
#include "Core/VerticalLayoutUI.h"
#include "DispatchCaseRun.h"
#include "DispatchCaseTests.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

using namespace SkinUI;

namespace {

// Controls that notify "placed" from SetPos, after taking their place (an
// ActiveX host shows its control from there): a plain one, a list row and
// a list column.
template <typename Base>
class CPlaced : public Base {
public:
    explicit CPlaced(const wchar_t* name) { this->SetName(name); }
    ~CPlaced() override { ++destroyed; }
    void SetPos(RECT rc) override
    {
        Base::SetPos(rc);
        if (this->m_pManager) this->m_pManager->SendNotify(this, L"placed");
    }
    static inline int destroyed = 0;
};
typedef CPlaced<CControlUI> CPlacedUI;
typedef CPlaced<CListLabelElementUI> CPlacedRow;
typedef CPlaced<CListHeaderItemUI> CPlacedColumn;

// A button-like probe: "click" on a button-up inside it.
class CClickProbe : public CCountedUI {
public:
    explicit CClickProbe(const wchar_t* name) : CCountedUI(name) {}
    void DoEvent(TControlEvent& event) override
    {
        if (event.Type == UIEVT_BUTTONUP && PtInRect(&m_rcItem, event.ptMouse) && m_pManager) {
            m_pManager->SendNotify(this, L"click");
            return;
        }
        CControlUI::DoEvent(event);
    }
};

// Remove with delayed destroy off: the child's OnDestroy handler.
void RemoveAtOnce(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    root->SetDelayedDestroy(false);
    CCountedUI* a = new CCountedUI(L"A");
    CCountedUI* b = new CCountedUI(L"B");
    root->Add(a);
    root->Add(b);
    TDelegateHandler handler;
    handler.action = [&] { run.Act(root, a); };
    a->OnDestroy.Add(THandlerDelegate(&handler, &TDelegateHandler::Run, 0));
    run.Open(root);
    EXPECT_TRUE(root->Remove(a));
    run.ExpectTheEnd();
    EXPECT_EQ(run.DestroysWindow() ? 2 : 1, CCountedUI::destroyed);
    if (!run.DestroysWindow()) {
        EXPECT_EQ(1, root->GetCount());
    }
}

// A container removed with delayed destroy: the clean-up ends it, and a
// child's OnDestroy handler runs then.
void DelayedCleanup(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CContainerUI* box = new CContainerUI;
    box->EnableScrollBar(true, false);
    root->Add(box);
    CCountedUI* children[] = {new CCountedUI(L"A"), new CCountedUI(L"B"), new CCountedUI(L"C")};
    for (CCountedUI* child : children) box->Add(child);
    TDelegateHandler handler;
    handler.action = [&] { run.Act(box, children[1]); };
    children[0]->OnDestroy.Add(THandlerDelegate(&handler, &TDelegateHandler::Run, 0));
    run.Open(root);
    EXPECT_TRUE(root->Remove(box));
    EXPECT_EQ(0, CCountedUI::destroyed);  // not yet: with the clean-up message
    run.ExpectTheEnd();
    EXPECT_TRUE(PumpUntil([] { return CCountedUI::destroyed == 3; }, 3000));
}

// A size handler while the layout places its control.
void SizeHandler(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CVerticalLayoutUI* layout = new CVerticalLayoutUI;
    root->Add(layout);
    CCountedUI* a = new CCountedUI(L"A");
    CCountedUI* b = new CCountedUI(L"B");
    a->SetFixedHeight(40);
    b->SetFixedHeight(40);
    layout->Add(a);
    layout->Add(b);
    TDelegateHandler handler;
    handler.action = [&] { run.Act(layout, a); };
    a->OnSize.Add(THandlerDelegate(&handler, &TDelegateHandler::Run, 0));
    run.Open(root);  // the first paint lays it out
    run.ExpectTheEnd();
    EXPECT_EQ(run.DestroysWindow() ? 2 : 1, CCountedUI::destroyed);
    if (!run.DestroysWindow()) {
        // The layout goes on with what is left.
        layout->NeedUpdate();
        PumpFor(50);
        EXPECT_EQ(layout->GetPos().top, b->GetPos().top);
    }
}

// Selecting a tab page: a control of the new page notifies as it is
// placed; the handler destroys the window or the tab layout.
void TabSelect(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CTabLayoutUI* tab = new CTabLayoutUI;
    root->Add(tab);
    CContainerUI* pages[] = {new CContainerUI, new CContainerUI};
    for (CContainerUI* page : pages) tab->Add(page);
    CPlacedUI* x = new CPlacedUI(L"X");
    pages[1]->Add(x);
    run.Open(root);
    run.hook = [&](TNotifyMsg& msg) {
        if (msg.sType == L"placed" && msg.pSender == x) run.Act(root, tab);
    };
    tab->SelectItem(1);
    run.ExpectTheEnd();
    EXPECT_EQ(1, CPlacedUI::destroyed);
    if (!run.DestroysWindow()) {
        EXPECT_EQ(0, root->GetCount());
    }
}

// The Down key in a list scrolls the next row into view, which places
// rows; a row's handler destroys the window or the list.
void ListKeys(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CListUI* list = new CListUI;
    list->ApplyAttributeList(L"float=\"true\" pos=\"10,10,210,130\" vscrollbar=\"true\"");
    root->Add(list);
    std::vector<CPlacedRow*> rows;
    for (int i = 0; i < 12; ++i) {
        rows.push_back(new CPlacedRow((L"R" + std::to_wstring(i)).c_str()));
        rows.back()->SetFixedHeight(24);
        rows.back()->SetText(rows.back()->GetName());
        list->Add(rows.back());
    }
    run.Open(root);
    list->SelectItem(3, true);  // the last row wholly in view
    PumpFor(30);
    bool armed = false;
    run.hook = [&](TNotifyMsg& msg) {
        if (armed && msg.sType == L"placed") run.Act(root, list);
    };
    armed = true;
    SetForegroundWindow(run.hwnd);
    PumpFor(20);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = VK_DOWN;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    PumpUntil([&] { return run.acted; }, 3000);
    run.ExpectTheEnd();
    EXPECT_EQ(12, CPlacedRow::destroyed);
}

// A scroll bar's arrow scrolls its owner, which places the children; a
// child's handler destroys the window or the owner (the bar with it).
void ScrollBarArrow(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CVerticalLayoutUI* layout = new CVerticalLayoutUI;
    layout->ApplyAttributeList(L"float=\"true\" pos=\"10,10,210,130\" vscrollbar=\"true\"");
    root->Add(layout);
    for (int i = 0; i < 8; ++i) {
        CPlacedUI* child = new CPlacedUI((L"P" + std::to_wstring(i)).c_str());
        child->SetFixedHeight(40);
        layout->Add(child);
    }
    run.Open(root);
    CScrollBarUI* bar = layout->GetVerticalScrollBar();
    ASSERT_TRUE(bar && bar->IsVisible());
    const POINT arrow = Centre(bar->GetButton2Rect());
    bool armed = false;
    run.hook = [&](TNotifyMsg& msg) {
        if (armed && msg.sType == L"placed") run.Act(root, layout);
    };
    armed = true;
    MouseClick(run.hwnd, arrow.x, arrow.y);
    run.ExpectTheEnd();
    EXPECT_EQ(8, CPlacedUI::destroyed);
}

// A list scrolled sideways lays its columns out again: a column that
// notifies as it is placed has its handler destroy the window or itself.
void ListColumns(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CListUI* list = new CListUI;
    list->ApplyAttributeList(L"float=\"true\" pos=\"10,10,210,130\" hscrollbar=\"true\"");
    root->Add(list);
    std::vector<CPlacedColumn*> columns;
    for (int i = 0; i < 3; ++i) {
        columns.push_back(new CPlacedColumn((L"H" + std::to_wstring(i)).c_str()));
        columns.back()->SetFixedWidth(150);
        columns.back()->SetFixedHeight(20);
        list->Add(columns.back());
    }
    for (int i = 0; i < 3; ++i) {
        CListLabelElementUI* row = new CListLabelElementUI;
        row->SetFixedHeight(20);
        list->Add(row);
    }
    run.Open(root);
    list->SetScrollPos(SIZE{40, 0});
    PumpFor(30);
    ASSERT_EQ(40, list->GetScrollPos().cx);
    // The list's layout places each column with the header, and at last
    // moves it by the scroll position; the handler acts on that last time,
    // while the list goes over its columns. How often the second column is
    // placed is counted in a layout of the list before.
    int placed = 0;
    run.hook = [&](TNotifyMsg& msg) {
        if (msg.sType == L"placed" && msg.pSender == columns[1]) ++placed;
    };
    list->NeedUpdate();
    ASSERT_TRUE(PumpUntil([&] { return placed > 0 && !list->IsUpdateNeeded(); }, 3000));
    PumpFor(30);
    const int times = placed;
    placed = 0;
    run.hook = [&](TNotifyMsg& msg) {
        if (msg.sType == L"placed" && msg.pSender == columns[1] && ++placed == times)
            run.Act(list->GetHeader(), columns[1]);
    };
    list->NeedUpdate();
    PumpUntil([&] { return run.acted; }, 3000);
    run.ExpectTheEnd();
    EXPECT_EQ(run.DestroysWindow() ? 3 : 1, CPlacedColumn::destroyed);
    if (!run.DestroysWindow()) {
        EXPECT_EQ(2, list->GetHeader()->GetCount());
    }
}

// A style switched by the style sheet hides the focused control: its
// "killfocus" handler destroys the window or the control, in the middle of
// the style's attributes.
void StyleSheet(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CCountedUI* a = new CCountedUI(L"A");
    a->ApplyAttributeList(L"float=\"true\" pos=\"10,10,110,60\"");
    root->Add(a);
    run.Open(root);
    CPaintManagerUI& pm = run.wnd->pm;
    pm.AddStyle(L"s", L"text", L"one", L"first");
    // The hiding attribute first, then more of them.
    pm.AddStyle(L"s", L"visible", L"false", L"second");
    for (const wchar_t* name : {L"text", L"tooltip", L"userdata", L"bkcolor", L"bordercolor"})
        pm.AddStyle(L"s", name, L"#FF112233", L"second");
    pm.SelectStyleSheet(L"first", false);
    a->SetAttribute(L"style", L"s");
    pm.SetFocus(a);
    run.hook = [&](TNotifyMsg& msg) {
        if (msg.sType == L"killfocus" && msg.pSender == a) run.Act(root, a);
    };
    pm.SelectStyleSheet(L"second", true);
    PumpUntil([&] { return run.acted; }, 3000);
    run.ExpectTheEnd();
    EXPECT_EQ(1, CCountedUI::destroyed);
}

// Checking a tree node checks its children, each of which notifies; the
// handler of a child's check box destroys the window or that child.
void TreeCheck(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CTreeViewUI* tree = new CTreeViewUI;
    tree->ApplyAttributeList(L"float=\"true\" pos=\"10,10,260,200\" visiblecheckbtn=\"true\"");
    root->Add(tree);
    CTreeNodeUI* parent = new CTreeNodeUI;
    parent->SetAttribute(L"text", L"parent");
    tree->Add(parent);
    std::vector<CTreeNodeUI*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(new CTreeNodeUI);
        children.back()->SetAttribute(L"text", (L"child" + std::to_wstring(i)).c_str());
        parent->Add(children.back());
    }
    run.Open(root);
    // The view consumes its check boxes' notifications: the handler is a
    // delegate of the first child's box, after the view's own.
    TDelegateHandler handler;
    handler.action = [&] {
        if (run.DestroysWindow()) {
            run.Act(nullptr, nullptr);
        } else if (!run.acted) {
            run.acted = true;
            tree->GetList()->SetDelayedDestroy(false);
            tree->Remove(children[0]);
        }
    };
    children[0]->GetCheckBox()->OnNotify.Add(
        THandlerDelegate(&handler, &TDelegateHandler::OnNotify, L"selectchanged", 0));
    const POINT box = Centre(parent->GetCheckBox()->GetPos());
    MouseClick(run.hwnd, box.x, box.y);
    PumpUntil([&] { return run.acted; }, 3000);
    run.ExpectTheEnd();
    if (!run.DestroysWindow()) {
        EXPECT_EQ(3, tree->GetCount());
        EXPECT_TRUE(children[2]->GetCheckBox()->IsSelected());
    }
}

// An edit removed while its check is held sends "OnEditRegex" as it
// goes; the handler destroys the window or the edit (again).
void EditHeldCheck(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    root->SetBkColor(0xFFE0E0E0);
    CEditUI* edit = new CEditUI;
    edit->SetName(L"E");
    edit->ApplyAttributeList(L"float=\"true\" pos=\"20,20,220,52\" text=\"123\"");
    root->Add(edit);
    run.Open(root);
    edit->SetAttribute(L"regularcheck", L"\\d{3}");
    // The keyboard goes into the edit's native window and then to no window
    // at all: the check waits (the session is held) until the edit goes.
    SetForegroundWindow(run.hwnd);
    const POINT at = Centre(edit->GetPos());
    MouseClick(run.hwnd, at.x, at.y);
    ASSERT_TRUE(PumpUntil([&] { return edit->GetNativeEditHWND() && GetFocus() == edit->GetNativeEditHWND(); }, 3000));
    const HWND native = edit->GetNativeEditHWND();
    SetForegroundWindow(GetDesktopWindow());
    PumpUntilThenFor([&] { return GetFocus() != native; }, 200);
    ASSERT_FALSE(run.Saw(L"OnEditRegex:E")) << "held, not checked";
    run.hook = [&](TNotifyMsg& msg) {
        if (msg.sType == L"OnEditRegex") run.Act(root, edit);
    };
    root->SetDelayedDestroy(false);
    root->Remove(edit);
    run.ExpectTheEnd();
    EXPECT_TRUE(run.Saw(L"OnEditRegex:E"));
    if (!run.DestroysWindow()) {
        EXPECT_EQ(0, root->GetCount());
    }
}

// A synchronous notification from a worker thread waits for the window's
// thread while a handler there destroys its sender, or destroys the window
// and has a new window take a paint manager at the same address.
class CBareWindow : public CWindowWnd {
public:
    const wchar_t* GetWindowClassName() const override { return L"SkinUIBareWindow"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // Real clicks must not activate it (CTestWindow says why).
        if (uMsg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
        LRESULT lRes = 0;
        if (manager && manager->MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    void OnFinalMessage(HWND) override
    {
        if (onFinal) onFinal();
    }
    CPaintManagerUI* manager = nullptr;
    std::function<void()> onFinal;
};

// Notifications a manager hands on.
class CRecorder : public INotifyUI {
public:
    void Notify(TNotifyMsg& msg) override
    {
        seen.push_back(std::wstring(msg.sType.GetData()) + L":" +
                       (msg.pSender ? msg.pSender->GetName().GetData() : L""));
        if (hook) hook(msg);
    }
    std::vector<std::wstring> seen;
    std::function<void(TNotifyMsg&)> hook;
};

alignas(CPaintManagerUI) unsigned char g_managerStorage[sizeof(CPaintManagerUI)];

void WorkerNotify(CCaseRun& run)
{
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI* pm = new (g_managerStorage) CPaintManagerUI;
    CRecorder recorder;
    CBareWindow first, second;
    first.manager = pm;
    ASSERT_TRUE(first.Create(nullptr, L"first", WS_POPUP, 0, CTestWindow::kLeft, CTestWindow::kTop, 300, 200));
    ASSERT_TRUE(second.Create(nullptr, L"second", WS_POPUP, 0, CTestWindow::kLeft, CTestWindow::kTop, 300, 200));
    ShowWindow(first.GetHWND(), SW_SHOWNOACTIVATE);
    pm->Init(first.GetHWND());
    pm->AddNotifier(&recorder);
    CContainerUI* root = new CContainerUI;
    root->SetBkColor(0xFF336699);
    CClickProbe* x = new CClickProbe(L"X");
    x->ApplyAttributeList(L"float=\"true\" pos=\"10,10,110,60\" bkcolor=\"#FFFF0000\"");
    root->Add(x);
    pm->AttachDialog(root);
    UpdateWindow(first.GetHWND());
    PumpFor(30);

    // A window that goes hands its manager's place to a new one, at once.
    bool replaced = false;
    first.onFinal = [&] {
        pm->~CPaintManagerUI();
        pm = new (g_managerStorage) CPaintManagerUI;
        pm->Init(second.GetHWND());
        pm->AddNotifier(&recorder);
        replaced = true;
    };
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> sent(false);
    std::thread worker;
    recorder.hook = [&](TNotifyMsg& msg) {
        if (msg.sType != L"click" || run.acted) return;
        run.acted = true;
        CPaintManagerUI* target = pm;
        worker = std::thread([&, target] {
            SetEvent(started);
            target->SendNotify(x, L"fromworker", 1, 2, false);
            sent = true;
        });
        // The worker's call waits in this thread's queue before anything
        // here lets it through.
        WaitForSingleObject(started, 5000);
        for (int i = 0; i < 5000 && !(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE); ++i) Sleep(1);
        if (run.DestroysWindow()) {
            DestroyWindow(first.GetHWND());
        } else {
            root->SetDelayedDestroy(false);
            root->Remove(x);
        }
    };
    MouseClick(first.GetHWND(), 50, 30);
    EXPECT_TRUE(PumpUntil([&] { return sent.load(); }, 5000));
    if (worker.joinable()) worker.join();
    CloseHandle(started);
    EXPECT_TRUE(run.acted);
    if (run.DestroysWindow()) {
        EXPECT_TRUE(replaced);
        // The new manager never heard of a control of the old one.
        for (const auto& seen : recorder.seen) EXPECT_NE(L"fromworker:X", seen);
    } else {
        // Delivered, its sender gone.
        EXPECT_EQ(L"fromworker:", recorder.seen.back());
    }
    EXPECT_TRUE(CQuarantineHeap::Untouched());
    if (IsWindow(first.GetHWND())) DestroyWindow(first.GetHWND());
    DestroyWindow(second.GetHWND());
    PumpFor(20);
    pm->~CPaintManagerUI();
    PumpFor(20);
    EXPECT_TRUE(CQuarantineHeap::Untouched());
}

const std::vector<TDoes> kWindowOrControl = {TDoes::kDestroysWindow, TDoes::kRemovesControl};
const std::vector<TDispatchCase> kDestroyedCases = {
    {"RemoveAtOnce", RemoveAtOnce, kWindowOrControl},   {"DelayedCleanup", DelayedCleanup, kWindowOrControl},
    {"SizeHandler", SizeHandler, kWindowOrControl},     {"TabSelect", TabSelect, kWindowOrControl},
    {"ListKeys", ListKeys, kWindowOrControl},           {"ScrollBarArrow", ScrollBarArrow, kWindowOrControl},
    {"ListColumns", ListColumns, kWindowOrControl},     {"StyleSheet", StyleSheet, kWindowOrControl},
    {"TreeCheck", TreeCheck, kWindowOrControl},         {"EditHeldCheck", EditHeldCheck, kWindowOrControl},
    {"WorkerNotify", WorkerNotify, kWindowOrControl},
};

SKINUI_DISPATCH_CASE_TESTS(DestroyedInDispatch, kDestroyedCases)

// A message box opened from a button-down handler takes the capture away
// (its owner is disabled while it shows); the user lets the button go
// meanwhile, over the box. The press on the scroll bar's arrow ends there:
// the bar scrolls the one line of the press and does not go on repeating,
// and the mouse moves that follow reach the control under the pointer, not
// the bar.
struct TModalHandler {
    bool OnButtonDown(TControlEvent*, HWND owner)
    {
        // What a user does: lets go of the button over the box, and closes it.
        std::thread user([] {
            HWND box = nullptr;
            for (int i = 0; i < 1000 && !box; ++i) {
                EnumWindows(
                    [](HWND hWnd, LPARAM found) -> BOOL {
                        wchar_t name[16] = {};
                        GetClassNameW(hWnd, name, 16);
                        DWORD pid = 0;
                        GetWindowThreadProcessId(hWnd, &pid);
                        if (pid != GetCurrentProcessId() || !IsWindowVisible(hWnd) || wcscmp(name, L"#32770") != 0)
                            return TRUE;
                        *reinterpret_cast<HWND*>(found) = hWnd;
                        return FALSE;
                    },
                    reinterpret_cast<LPARAM>(&box));
                if (!box) Sleep(5);
            }
            if (!box) return;
            // The button goes up where it went down, then a click on OK:
            // input, handled in this order by the box's loop.
            INPUT in = {};
            in.type = INPUT_MOUSE;
            in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
            SendInput(1, &in, sizeof(in));
            RECT ok = {};
            GetWindowRect(GetDlgItem(box, IDOK), &ok);
            SetCursorPos((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
            in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            SendInput(1, &in, sizeof(in));
            in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
            SendInput(1, &in, sizeof(in));
            // Should the click miss (a box without a button where asked).
            for (int i = 0; i < 400 && IsWindow(box); ++i) Sleep(5);
            if (IsWindow(box)) PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        ++boxes;
        MessageBoxW(owner, L"A modal loop", L"SkinUI test", MB_OK);
        user.join();
        return true;
    }
    int boxes = 0;
};

TEST(CaptureLost, AMessageBoxFromAButtonDownHandlerEndsTheScrollBarsPress)
{
    SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
    std::vector<std::wstring> events;
    CTestWindow wnd;
    CContainerUI* root = new CContainerUI;
    root->SetBkColor(0xFF336699);
    CProbeUI* probe = new CProbeUI(L"C", &events);
    probe->ApplyAttributeList(L"float=\"true\" pos=\"10,10,110,60\" bkcolor=\"#FF0000FF\"");
    root->Add(probe);
    CScrollBarUI* bar = new CScrollBarUI;
    bar->ApplyAttributeList(L"float=\"true\" pos=\"360,10,376,250\" range=\"1000\"");
    root->Add(bar);
    ASSERT_TRUE(wnd.Open(root));
    TModalHandler handler;
    bar->OnEvent.Add(CDelegate<TModalHandler, TModalHandler, HWND>(&handler, &TModalHandler::OnButtonDown,
                                                                   UIEVT_BUTTONDOWN, wnd.GetHWND()));
    const POINT arrow = Centre(bar->GetButton2Rect());
    MouseDown(wnd.GetHWND(), arrow.x, arrow.y);
    // The press scrolls one line once the box is gone; then long enough for
    // the arrow to repeat several times, were it still held.
    const int repeatAfter = 6 * static_cast<int>(CScrollBarUI::kRepeatElapse);
    EXPECT_TRUE(PumpUntilThenFor([&] { return bar->GetScrollPos() > 0; }, repeatAfter + 10 * CScrollBarUI::kRepeatElapse));
    EXPECT_EQ(1, handler.boxes);
    const int oneLine = bar->GetScrollPos();
    EXPECT_GT(oneLine, 0);
    EXPECT_EQ(oneLine, bar->GetLineSize());
    // The pressed control is forgotten: moves reach the control under the pointer.
    events.clear();
    MouseMove(wnd.GetHWND(), 50, 30);
    MouseMove(wnd.GetHWND(), 60, 35);
    PumpFor(20);
    EXPECT_NE(std::find(events.begin(), events.end(), L"move:C"), events.end());
    EXPECT_EQ(oneLine, bar->GetScrollPos());
}

} // namespace

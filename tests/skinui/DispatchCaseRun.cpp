#include "DispatchCaseRun.h"

#include "Controls/Combo/ComboUI.h"
#include "Controls/List/ListLabelElementUI.h"
#include "DispatchChild.h"
#include "QuarantineHeap.h"
#include "QuarantineImports.h"
#include "QuarantineNew.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <richedit.h>

using namespace SkinUI;

const char* NameOf(TDoes does)
{
    switch (does) {
    case TDoes::kNothing: return "Nothing";
    case TDoes::kRemovesSender: return "RemovesSender";
    case TDoes::kRemovesParent: return "RemovesParent";
    case TDoes::kEmptiesParent: return "EmptiesParent";
    case TDoes::kClosesWindow: return "ClosesWindow";
    case TDoes::kDestroysWindow: return "DestroysWindow";
    case TDoes::kSetsAttributes: return "SetsAttributes";
    case TDoes::kReloadsActions: return "ReloadsActions";
    case TDoes::kAddsProperty: return "AddsProperty";
    case TDoes::kScrollsAgain: return "ScrollsAgain";
    case TDoes::kLaysOutAgain: return "LaysOutAgain";
    case TDoes::kResizesWindow: return "ResizesWindow";
    case TDoes::kRunsModalLoop: return "RunsModalLoop";
    }
    return "";
}

const char* NameOf(TRoute route) { return route == TRoute::kMessage ? "Message" : "Program"; }

const wchar_t kStepGroup[] = L"step";
const RECT kStepFrom = {20, 20, 120, 60};
const RECT kStepTo = {60, 20, 160, 60};
const TStepScript kStepAtOnce = {0, 0, false};

namespace {

std::wstring StepRectText(const RECT& rc)
{
    return std::to_wstring(rc.left) + L"," + std::to_wstring(rc.top) + L"," + std::to_wstring(rc.right) + L"," +
           std::to_wstring(rc.bottom);
}

// The message that tells Settle that the queue ahead of it has gone out.
const UINT kSettled = WM_APP + 60;

LRESULT CALLBACK SettlerProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kSettled) {
        *reinterpret_cast<bool*>(lParam) = true;
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

HWND MakeSettler()
{
    static const ATOM registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = SettlerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SkinUIDispatchSettler";
        return RegisterClassW(&wc);
    }();
    (void)registered;
    return CreateWindowExW(0, L"SkinUIDispatchSettler", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

void SetDelayedDestroyOff(CControlUI* control)
{
    if (!control) return;
    if (CContainerUI* container = static_cast<CContainerUI*>(control->GetInterface(L"Container")))
        container->SetDelayedDestroy(false);
}

} // namespace

void TStepScript::Load(CPaintManagerUI& pm) const
{
    const int groupTotal = ownTiming ? total * 2 : total;
    if (eventType != 0)
        EXPECT_TRUE(pm.AddActionEvent(kStepGroup, eventType, interval, groupTotal, false, false, false));
    else
        EXPECT_TRUE(pm.AddActionNotify(kStepGroup, notification, interval, groupTotal, false, false, false));
    AddSameProperty(pm);
}

void TStepScript::AddSameProperty(CPaintManagerUI& pm) const
{
    EXPECT_TRUE(pm.AddProperty(pm.GetActionGroup(kStepGroup), L"pos", L"rect", StepRectText(kStepFrom).c_str(),
                               StepRectText(kStepTo).c_str(), interval, total, false, false, false));
}

CCaseRun::CCaseRun(TDoes does, TRoute route) : does(does), route(route)
{
    root = new CContainerUI;
    root->SetName(L"root");
    root->SetBkColor(0xFF336699);
    holder = new CContainerUI;
    holder->SetName(L"holder");
    holder->ApplyAttributeList(L"float=\"true\" pos=\"0,0,400,300\"");
    root->Add(holder);
    m_settler = MakeSettler();
}

CCaseRun::~CCaseRun()
{
    // A window that stays ends its tree, and what that frees must come; the
    // window itself is left to the process's end. Destroyed, a window that
    // was active when it moved (Wine then hands it to a window manager)
    // would wait two seconds for a manager the tests' displays do not have.
    if (wnd && IsWindow(hwnd) && root) {
        const void* tree = root;
        wnd->pm.AttachDialog(nullptr);
        EXPECT_TRUE(PumpUntil([&] { return CQuarantineHeap::Freed(tree); }, 5000)) << "the tree was never freed";
    }
    // A tree that never joined a window is the run's to end.
    if (!wnd && m_treeOwned) delete root;
    if (m_settler) DestroyWindow(m_settler);
}

void CCaseRun::SetSender(CControlUI* control, CContainerUI* from)
{
    m_sender = control;
    m_senderHolder = from;
    // The one it hangs in, once the tree is a window's (a tree without a
    // manager names no parents yet).
    m_holderIsParent = from == nullptr && control != root;
}

CContainerUI* CCaseRun::SenderHolder() const
{
    if (!m_holderIsParent || !m_sender) return m_senderHolder;
    CControlUI* parent = m_sender->GetParent();
    return parent ? static_cast<CContainerUI*>(parent->GetInterface(L"Container")) : nullptr;
}

void CCaseRun::Show()
{
    wnd = new CDoomedWindow;
    wnd->log = &log;
    wnd->hook = [this](TNotifyMsg& msg) {
        if (hook) hook(msg);
    };
    wnd->onMessage = [this](UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        return onMessage && onMessage(uMsg, wParam, lParam, result);
    };
    ASSERT_TRUE(wnd->Show());
    hwnd = wnd->GetHWND();
}

void CCaseRun::Open(bool paint)
{
    Show();
    if (!wnd) return;
    script->Load(wnd->pm);
    // A sibling after the row's controls, for the loops that go on past
    // the sender and for a RemoveAll that takes more than the sender.
    if (holder) AddControl<CControlUI>(holder, L"sibling", L"float=\"true\" pos=\"300,250,380,290\"");
    wnd->pm.AttachDialog(root);
    if (m_sender) m_sender->SetAttribute(L"action", kStepGroup);
    if (!paint) return;
    UpdateWindow(hwnd);
    Settle();
}

void CCaseRun::UseTree(CControlUI* tree)
{
    delete root;
    root = static_cast<CContainerUI*>(tree->GetInterface(L"Container"));
    holder = nullptr;
    m_treeOwned = false;
}

void CCaseRun::Open(CControlUI* tree)
{
    UseTree(tree);
    Show();
    if (!wnd) return;
    wnd->pm.AttachDialog(tree);
    UpdateWindow(hwnd);
    Settle();
}

void CCaseRun::Remove(CContainerUI* from, CControlUI* control, bool listed)
{
    ASSERT_NE(nullptr, from) << "no container holds what the handler removes";
    // Ended in the handler, not by the clean-up message later: the harder
    // case for the frames below.
    SetDelayedDestroyOff(from);
    SetDelayedDestroyOff(control->GetParent());
    // A control whose end is running (the handler is one of its end's) has
    // left the list already: removed again, it is found no more and ends
    // only the once.
    const bool ending = control->IsDestroyed();
    EXPECT_EQ(listed && !ending, from->Remove(control))
        << (ending ? "a control that ended was found again"
                   : listed ? "the handler found nothing to remove" : "a control not listed yet was found");
}

void CCaseRun::RunModalLoop(HWND window)
{
    // As a message box over the window: the window has its paint, and
    // whatever else waits, inside the loop.
    if (IsWindow(window)) InvalidateRect(window, nullptr, FALSE);
    MSG msg;
    for (int n = 0; n < 500 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void CCaseRun::Act()
{
    if (acted) return;
    acted = true;
    CContainerUI* holder = SenderHolder();
    CContainerUI* parent =
        holder && holder->GetParent() ? static_cast<CContainerUI*>(holder->GetParent()->GetInterface(L"Container"))
                                      : nullptr;
    switch (does) {
    case TDoes::kNothing: break;
    case TDoes::kRemovesSender:
        if (!senderNotListedYet) freed.push_back(m_sender);
        Remove(holder, m_sender, !senderNotListedYet);
        break;
    case TDoes::kRemovesParent:
        freed.push_back(m_sender);
        freed.push_back(holder);
        // A holder ended by its parent's delayed clean-up has left that
        // parent already: the handler finds none to remove it from.
        if (!parent && holder->IsDestroyed()) break;
        Remove(parent, holder);
        break;
    case TDoes::kEmptiesParent:
        // What the holder lists ends (a sender not listed yet stays).
        if (holder->GetItemIndex(m_sender) >= 0) freed.push_back(m_sender);
        SetDelayedDestroyOff(holder);
        SetDelayedDestroyOff(m_sender->GetParent());
        holder->RemoveAll();
        break;
    case TDoes::kClosesWindow: SendMessageW(hwnd, WM_CLOSE, 0, 0); break;
    case TDoes::kDestroysWindow: DestroyWindow(hwnd); break;
    case TDoes::kSetsAttributes: {
        auto attributes = m_attributes.find(m_sender);
        if (attributes != m_attributes.end() && !m_sender->ApplyAttributeList(attributes->second.c_str())) break;
        m_sender->SetAttribute(L"action", kStepGroup);
        break;
    }
    case TDoes::kReloadsActions:
        wnd->pm.RemoveAllActionGroups();
        script->Load(wnd->pm);
        break;
    case TDoes::kAddsProperty: script->AddSameProperty(wnd->pm); break;
    case TDoes::kScrollsAgain: {
        const SIZE at = scrolled->GetScrollPos();
        scrolled->SetScrollPos(SIZE{at.cx, at.cy + 20});
        break;
    }
    case TDoes::kLaysOutAgain: {
        CControlUI* placed = holder ? static_cast<CControlUI*>(holder) : m_sender;
        if (!placed) placed = root;
        placed->SetPos(placed->GetPos());
        break;
    }
    case TDoes::kResizesWindow:
        SetWindowPos(hwnd, nullptr, 0, 0, CTestWindow::kWidth + 40, CTestWindow::kHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case TDoes::kRunsModalLoop: RunModalLoop(hwnd); break;
    }
}

void CCaseRun::ActOnNotify(const wchar_t* type, CControlUI* from)
{
    const std::wstring wanted = type;
    hook = [this, wanted, from](TNotifyMsg& msg) {
        if (msg.sType == wanted.c_str() && (!from || msg.pSender == from)) Act();
    };
}

void CCaseRun::Settle()
{
    // Twice: what the first round dispatched may have posted more (the
    // release of what a dispatch let go, a clean-up).
    for (int round = 0; round < 2 && m_settler; ++round) {
        bool arrived = false;
        if (!PostMessageW(m_settler, kSettled, 0, reinterpret_cast<LPARAM>(&arrived))) return;
        PumpUntil([&] { return arrived; }, 3000);
    }
}

bool CCaseRun::SenderKept() const
{
    switch (does) {
    case TDoes::kRemovesSender: return senderNotListedYet;
    case TDoes::kRemovesParent:
    case TDoes::kEmptiesParent:
    case TDoes::kClosesWindow:
    case TDoes::kDestroysWindow: return false;
    default: return true;
    }
}

void CCaseRun::ExpectTheEnd()
{
    EXPECT_TRUE(PumpUntil([&] { return acted; }, 3000)) << "the handler never ran";
    if (DestroysWindow()) {
        EXPECT_TRUE(PumpUntil([&] { return CDoomedWindow::deleted == 1; }, 5000)) << "the window object was not freed";
        EXPECT_FALSE(IsWindow(hwnd));
        // Its tree went with it.
        if (m_sender) freed.push_back(m_sender);
    } else {
        Settle();
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_EQ(0, CDoomedWindow::deleted);
    }
    for (const void* block : freed)
        EXPECT_TRUE(PumpUntil([&] { return CQuarantineHeap::Freed(block); }, 5000)) << "never freed: " << block;
    for (const TLetGo& object : letGo) EXPECT_TRUE(PumpUntil(object.gone, 5000)) << "never let go: " << object.what;
    EXPECT_TRUE(CQuarantineHeap::Untouched());
    if (!DestroysWindow() && IsWindow(hwnd) && root) {
        // The window goes on: it lays out and paints what is left.
        root->NeedUpdate();
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        Settle();
        EXPECT_TRUE(CQuarantineHeap::Untouched());
    }
}

bool CCaseRun::Saw(const std::wstring& entry) const
{
    for (const auto& l : log)
        if (l == entry) return true;
    return false;
}

POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

void QuarantineRichText()
{
    // The text services' own objects too: riched20 implements them (its
    // exports are msftedit's as well).
    static const bool quarantined = QuarantineModuleHeap(LoadLibraryW(L"riched20.dll"));
    EXPECT_TRUE(quarantined);
}

bool IsSelectionChange(UINT uMsg, LPARAM lParam)
{
    return uMsg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == EN_SELCHANGE;
}

CComboUI* AddCombo(CCaseRun& run, CContainerUI* into)
{
    CComboUI* combo = new CComboUI;
    combo->SetName(L"combo");
    combo->ApplyAttributeList(L"float=\"true\" pos=\"20,20,180,48\" bkcolor=\"#FFE8E8E8\" dropboxsize=\"0,200\"");
    // The rows before the combo joins the tree, as a skin gives them.
    for (const wchar_t* name : {L"Apple", L"Banana", L"Cherry", L"Damson", L"Elder"}) {
        CListLabelElementUI* row = new CListLabelElementUI;
        row->SetName(name);
        row->SetText(name);
        row->SetFixedHeight(24);
        combo->Add(row);
    }
    (into ? into : run.holder)->Add(combo);
    return combo;
}

std::vector<TCaseRunId> RunsOf(const std::vector<TDispatchCase>& cases)
{
    std::vector<TCaseRunId> runs;
    for (const TDispatchCase& c : cases)
        for (const TDoes does : c.does) runs.push_back(TCaseRunId{&c, does});
    return runs;
}

void RunInChild(const std::function<void()>& run)
{
    QuarantineNewFromNowOn();
    ReportNullReads();
    SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
    CQuarantineHeap::Empty();
    CDoomedWindow::deleted = 0;
    CCountedUI::destroyed = 0;
    run();
}

bool RunNamedCase(const std::vector<TDispatchCase>& cases, const std::string& id)
{
    for (const TCaseRunId& r : RunsOf(cases)) {
        if (r.Name() != id) continue;
        RunInChild([&] {
            CCaseRun run(r.does);
            r.c->run(run);
        });
        // The child's run ends as any test program's does: its run record
        // tells the parent that the case ran to its end.
        return true;
    }
    return false;
}

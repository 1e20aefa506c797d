#include "DispatchCaseRun.h"

#include "Controls/Combo/ComboUI.h"
#include "Controls/List/ListLabelElementUI.h"
#include "Controls/RichEditUI.h"
#include "DispatchChild.h"
#include "QuarantineHeap.h"
#include "QuarantineImports.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <richedit.h>

using namespace SkinUI;

const char* SuffixOf(TDoes does)
{
    switch (does) {
    case TDoes::kNothing: return "_Nothing";
    case TDoes::kRemovesControl: return "_Control";
    case TDoes::kDestroysWindow: return "_Window";
    case TDoes::kResizesWindow: return "_Resize";
    case TDoes::kSetsActionAgain: return "_Action";
    case TDoes::kReloadsActionGroups: return "_Reload";
    case TDoes::kAddsSameProperty: return "_Property";
    }
    return "";
}

const wchar_t kStepGroup[] = L"step";
const RECT kStepFrom = {20, 20, 120, 60};
const RECT kStepTo = {60, 20, 160, 60};

namespace {

std::wstring StepRectText(const RECT& rc)
{
    return std::to_wstring(rc.left) + L"," + std::to_wstring(rc.top) + L"," + std::to_wstring(rc.right) + L"," +
           std::to_wstring(rc.bottom);
}

} // namespace

void TStepScript::Load(CPaintManagerUI& pm) const
{
    const int groupTotal = ownTiming ? total * 2 : total;
    if (eventType != 0)
        EXPECT_TRUE(pm.AddActionEvent(kStepGroup, eventType, interval, groupTotal, false, false, false));
    else
        EXPECT_TRUE(pm.AddActionNotify(kStepGroup, L"start", interval, groupTotal, false, false, false));
    AddSameProperty(pm);
}

void TStepScript::AddSameProperty(CPaintManagerUI& pm) const
{
    EXPECT_TRUE(pm.AddProperty(pm.GetActionGroup(kStepGroup), L"pos", L"rect", StepRectText(kStepFrom).c_str(),
                               StepRectText(kStepTo).c_str(), interval, total, false, false, false));
}

CCaseRun::~CCaseRun()
{
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    PumpFor(20);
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

void CCaseRun::Open(CControlUI* root)
{
    Show();
    wnd->pm.AttachDialog(root);
    UpdateWindow(hwnd);
    PumpFor(30);
}

void CCaseRun::Act(CContainerUI* holder, CControlUI* control)
{
    if (acted) return;
    acted = true;
    switch (does) {
    case TDoes::kNothing: break;
    case TDoes::kRemovesControl:
        freed.push_back(control);
        holder->SetDelayedDestroy(false);
        holder->Remove(control);
        break;
    case TDoes::kDestroysWindow: DestroyWindow(hwnd); break;
    case TDoes::kResizesWindow:
        SetWindowPos(hwnd, nullptr, 0, 0, CTestWindow::kWidth + 40, CTestWindow::kHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case TDoes::kSetsActionAgain: control->SetAttribute(L"action", kStepGroup); break;
    case TDoes::kReloadsActionGroups:
        wnd->pm.RemoveAllActionGroups();
        script->Load(wnd->pm);
        break;
    case TDoes::kAddsSameProperty: script->AddSameProperty(wnd->pm); break;
    }
}

void CCaseRun::ExpectTheEnd()
{
    EXPECT_TRUE(PumpUntil([&] { return acted; }, 3000)) << "the handler never ran";
    if (DestroysWindow()) {
        EXPECT_TRUE(PumpUntil([&] { return CDoomedWindow::deleted == 1; }, 5000));
        EXPECT_FALSE(IsWindow(hwnd));
    } else {
        PumpFor(30);
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_EQ(0, CDoomedWindow::deleted);
    }
    for (const void* block : freed)
        EXPECT_TRUE(PumpUntil([&] { return CQuarantineHeap::Freed(block); }, 5000)) << "never freed: " << block;
    for (const TLetGo& object : letGo) EXPECT_TRUE(PumpUntil(object.gone, 5000)) << "never let go: " << object.what;
    EXPECT_TRUE(CQuarantineHeap::Untouched());
}

bool CCaseRun::Saw(const std::wstring& entry) const
{
    for (const auto& l : log)
        if (l == entry) return true;
    return false;
}

POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

CRichEditUI* OpenRichEdit(CCaseRun& run, CContainerUI* root, const wchar_t* more)
{
    // The text services' own objects too: riched20 implements them (its
    // exports are msftedit's as well).
    static const bool quarantined = QuarantineModuleHeap(LoadLibraryW(L"riched20.dll"));
    EXPECT_TRUE(quarantined);
    CRichEditUI* edit = AddControl<CRichEditUI>(root, L"R", L"float=\"true\" pos=\"10,10,210,110\" text=\"first\"");
    edit->ApplyAttributeList(more);
    run.Open(root);
    if (!edit->GetHost()) return nullptr;
    edit->TxSendMessage(EM_SETEVENTMASK, 0, ENM_SELCHANGE, nullptr);
    return edit;
}

bool IsSelectionChange(UINT uMsg, LPARAM lParam)
{
    return uMsg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == EN_SELCHANGE;
}

CComboUI* AddCombo(CContainerUI* root)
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
    root->Add(combo);
    return combo;
}

std::vector<TCaseRunId> RunsOf(const std::vector<TDispatchCase>& cases)
{
    std::vector<TCaseRunId> runs;
    for (const TDispatchCase& c : cases)
        for (const TDoes does : c.does) runs.push_back(TCaseRunId{&c, does});
    return runs;
}

bool RunNamedCase(const std::vector<TDispatchCase>& cases, const std::string& id)
{
    for (const TCaseRunId& r : RunsOf(cases)) {
        if (r.Name() != id) continue;
        ReportNullReads();
        SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
        CQuarantineHeap::Empty();
        CDoomedWindow::deleted = 0;
        CCountedUI::destroyed = 0;
        {
            CCaseRun run(r.does);
            r.c->run(run);
        }
        // The child's run ends as any test program's does: its run record
        // tells the parent that the case ran to its end.
        return true;
    }
    return false;
}

// Rows of the dispatch table (DispatchTable.h): the window's own handlers
// and filters. The window's HandleMessage as the program makes it opaque
// no more (WM_STYLECHANGED), as a press reaches it before its paint
// manager, as the effect player captures it (WM_PRINTCLIENT); the paint
// manager's message filter, pre-message filter and accelerator; the
// focused control's handlers of a resized window and of a style sheet that
// hides it.
#include "Controls/ButtonUI.h"
#include "Core/EffectParams.h"
#include "Core/EffectPlayer3D.h"
#include "DispatchRows.h"
#include "DispatchTable.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace {

// The window's opacity set by the program, inside a message or outside
// any: the window's handler of the style change acts.
void StyleChanged(CCaseRun& run)
{
    run.Open();
    run.onMessage = [&](UINT uMsg, WPARAM wParam, LPARAM, LRESULT&) {
        if (uMsg == WM_STYLECHANGED && wParam == static_cast<WPARAM>(GWL_EXSTYLE)) run.Act();
        return false;
    };
    if (run.ByMessage())
        InAMessage(run, [&] { run.wnd->pm.SetTransparent(128); });
    else
        run.wnd->pm.SetTransparent(128);
    run.ExpectTheEnd();
    if (run.WindowKept()) {
        BYTE alpha = 0;
        DWORD flags = 0;
        EXPECT_TRUE(GetLayeredWindowAttributes(run.hwnd, nullptr, &alpha, &flags));
        EXPECT_EQ(128, alpha);
    }
}

// A press at the centre of the control: the real mouse's, or the
// program's own press and release, sent.
void PressOn(CCaseRun& run, CControlUI* control)
{
    const POINT at = Centre(control->GetPos());
    if (run.ByMessage()) {
        MouseClick(run.hwnd, at.x, at.y);
        return;
    }
    SendMessageW(run.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    if (IsWindow(run.hwnd)) SendMessageW(run.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// A press on a button reaches the window's HandleMessage before its paint
// manager: the real mouse's, or one the program sends.
void PressMessage(CCaseRun& run)
{
    CButtonUI* button = OpenWithButton(run);
    run.onMessage = [&](UINT uMsg, WPARAM, LPARAM, LRESULT&) {
        if (uMsg == WM_LBUTTONDOWN) run.Act();
        return false;
    };
    PressOn(run, button);
    run.ExpectTheEnd();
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
// WM_PRINTCLIENT, from the effect's own message, whose handler acts.
void EffectCapture(CCaseRun& run)
{
    EffectPlayer3DApi().create = CreateAndKeep;
    run.letGo.push_back({"Direct3D", [] {
                             if (!g_keptD3D) return false;
                             g_keptD3D->AddRef();
                             return g_keptD3D->Release() == 1;
                         }});
    CControlUI* box = run.Add<CControlUI>(L"box", L"float=\"true\" pos=\"20,20,148,148\" bkcolor=\"#FFFF0000\"");
    run.SetSender(box);
    run.Open();
    run.onMessage = [&](UINT uMsg, WPARAM, LPARAM, LRESULT&) {
        if (uMsg == WM_PRINTCLIENT) run.Act();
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

// A filter that acts on one message, without saying that it handled it.
class CActingFilter : public IMessageFilterUI {
public:
    CActingFilter(CCaseRun& run, UINT message) : m_run(run), m_message(message) {}
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) override
    {
        if (uMsg == m_message) m_run.Act();
        return 0;
    }

private:
    CCaseRun& m_run;
    UINT m_message;
};

// The manager's message filter of a press on a button: the real mouse's,
// or one the program sends.
void MessageFilter(CCaseRun& run)
{
    CButtonUI* button = OpenWithButton(run);
    CActingFilter filter(run, WM_LBUTTONDOWN);
    run.wnd->pm.AddMessageFilter(&filter);
    PressOn(run, button);
    run.ExpectTheEnd();
    if (run.WindowKept()) run.wnd->pm.RemoveMessageFilter(&filter);
}

// The manager's pre-message filter of a key, with the focus on a button.
void PreMessageFilter(CCaseRun& run)
{
    OpenWithButton(run, true);
    CActingFilter filter(run, WM_KEYDOWN);
    run.wnd->pm.AddPreMessageFilter(&filter);
    PressKey(run, 'K');
    run.ExpectTheEnd();
    if (run.WindowKept()) run.wnd->pm.RemovePreMessageFilter(&filter);
}

// An accelerator that acts on a key, without consuming it.
class CActingAccelerator : public ITranslateAccelerator {
public:
    explicit CActingAccelerator(CCaseRun& run) : m_run(run) {}
    LRESULT TranslateAccelerator(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN) m_run.Act();
        return S_FALSE;
    }

private:
    CCaseRun& m_run;
};

// The manager's accelerator of a key, with the focus on a button.
void Accelerator(CCaseRun& run)
{
    OpenWithButton(run, true);
    CActingAccelerator accelerator(run);
    run.wnd->pm.AddTranslateAccelerator(&accelerator);
    PressKey(run, 'K');
    run.ExpectTheEnd();
    if (run.WindowKept()) run.wnd->pm.RemoveTranslateAccelerator(&accelerator);
}

// The window resized (by the program, inside a message or outside any):
// the focused control's handler of the resize acts.
void WindowSizeEvent(CCaseRun& run)
{
    CButtonUI* button = OpenWithButton(run, true);
    TDelegateHandler onResize;
    onResize.action = [&] { run.Act(); };
    button->OnEvent.Add(THandlerDelegate(&onResize, &TDelegateHandler::OnEvent, UIEVT_WINDOWSIZE, 0));
    auto resize = [&] {
        SetWindowPos(run.hwnd, nullptr, 0, 0, CTestWindow::kWidth, CTestWindow::kHeight + 20,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    if (run.ByMessage())
        InAMessage(run, resize);
    else
        resize();
    run.ExpectTheEnd();
}

// A style switched by the style sheet hides the focused control: its
// "killfocus" handler acts, in the middle of the style's attributes. The
// switch is broadcast to the controls by a message, or the program sets
// the control's style itself.
void StyleHidesFocus(CCaseRun& run)
{
    CButtonUI* a = run.Add<CButtonUI>(L"A", L"float=\"true\" pos=\"10,10,110,60\"");
    run.SetSender(a);
    run.Open();
    CPaintManagerUI& pm = run.wnd->pm;
    pm.AddStyle(L"s", L"text", L"one", L"first");
    // The hiding attribute first, then more of them.
    pm.AddStyle(L"s", L"visible", L"false", L"second");
    for (const wchar_t* name : {L"text", L"tooltip", L"userdata", L"bkcolor", L"bordercolor"})
        pm.AddStyle(L"s", name, L"#FF112233", L"second");
    pm.SelectStyleSheet(L"first", false);
    a->SetAttribute(L"style", L"s");
    pm.SetFocus(a);
    run.ActOnNotify(L"killfocus", a);
    if (run.ByMessage()) {
        pm.SelectStyleSheet(L"second", true);
    } else {
        pm.SelectStyleSheet(L"second", false);
        a->SetAttribute(L"style", L"s");
    }
    run.ExpectTheEnd();
}

const char kQueuedOnly[] = "the message loop offers it what it takes from the queue only";

} // namespace

const std::vector<TCallOut>& WindowCallOuts()
{
    static const std::vector<TCallOut> rows = {
        {"StyleChanged", StyleChanged, kNoSender, nullptr, nullptr},
        {"PressMessage", PressMessage, kNoTrait, nullptr, nullptr},
        {"EffectCapture", EffectCapture, kNoTrait, nullptr,
         "the effect player captures the window from the effect's own message only"},
        {"MessageFilter", MessageFilter, kNoTrait, nullptr, nullptr},
        {"PreMessageFilter", PreMessageFilter, kNoTrait, nullptr, kQueuedOnly},
        {"Accelerator", Accelerator, kNoTrait, nullptr, kQueuedOnly},
        {"WindowSizeEvent", WindowSizeEvent, kNoTrait, nullptr, nullptr},
        {"StyleHidesFocus", StyleHidesFocus, kNoTrait, nullptr, nullptr},
    };
    return rows;
}

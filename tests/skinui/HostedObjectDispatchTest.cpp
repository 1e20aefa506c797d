// Hosted objects that call out while their host holds them: the stand-in
// ActiveX object fires an event from SetExtent, as the host's layout places
// it, or from SetObjectRects, as the host's paint gives it the rectangle it
// refused at the layout; the web browser's event sink hears an event. The
// handler removes the host, destroys the window, or does nothing (the
// control run). The host goes on with nothing it read cleared, and what it
// owns (the object and its site, the browser's callbacks) is let go once
// no dispatch holds it.
//
// The whole program is on the quarantine heap; each run is a child process
// of its own (DispatchChild.h).
#include "Controls/ActiveXCtrl.h"
#include "Controls/ActiveXUI.h"
#include "Controls/WebBrowserUI.h"
#include "Core/WebBrowserEventHandler.h"
#include "DispatchCaseRun.h"
#include "DispatchCaseTests.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <exdispid.h>

#include <functional>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// The event the stand-in object fires into the window.
const UINT kObjectEvent = WM_APP + 7;

typedef const wchar_t*(WINAPI* TCallLog)();
typedef void(WINAPI* TResetLog)();
typedef void(WINAPI* TFireOn)(const wchar_t* call, HWND window, UINT message, BOOL fail);

// The stand-in module, reached through its own class factory (the
// host's "modulename"), so nothing is registered in the prefix.
struct TStandin {
    TStandin()
    {
        path = ProgramFolder() + L"ActiveXStandin.dll";
        module = LoadLibraryW(path.c_str());
        if (!module) return;
        log = reinterpret_cast<TCallLog>(reinterpret_cast<void*>(GetProcAddress(module, "StandinCallLog")));
        reset = reinterpret_cast<TResetLog>(reinterpret_cast<void*>(GetProcAddress(module, "StandinResetCallLog")));
        fireOn = reinterpret_cast<TFireOn>(reinterpret_cast<void*>(GetProcAddress(module, "StandinFireOn")));
    }
    bool Ready() const { return log && reset && fireOn; }
    bool Logged(const std::wstring& line) const { return std::wstring(log()).find(line + L"\n") != std::wstring::npos; }

    std::wstring path;
    HMODULE module = nullptr;
    TCallLog log = nullptr;
    TResetLog reset = nullptr;
    TFireOn fireOn = nullptr;
};

// A windowless stand-in object at 20,20,220,120; the object fires the
// event from `call` once the window is up, and the handler acts at the
// event numbered `at` (the earlier ones come from calls it refused).
void ObjectEvent(CCaseRun& run, const wchar_t* call, bool refuse, WPARAM at)
{
    OleInitialize(nullptr);
    TStandin standin;
    ASSERT_TRUE(standin.Ready()) << "ActiveXStandin.dll missing";
    standin.reset();
    CContainerUI* root = new CContainerUI;
    root->SetBkColor(0xFFFFFFFF);
    CActiveXUI* ax = AddControl<CActiveXUI>(root, L"ax", L"float=\"true\" pos=\"20,20,220,120\"");
    ax->SetModuleName(standin.path.c_str());
    ax->SetAttribute(L"clsid", L"{6F1C2A10-5B7E-4E21-9C33-0A1B2C3D4E03}");
    run.Open(root);
    ASSERT_TRUE(ax->IsCreated() && ax->GetSite()) << "the object was not made";
    ASSERT_TRUE(standin.Logged(L"Draw 20,20,220,120 placed"));
    if (run.does != TDoes::kNothing) {
        run.freed.push_back(ax->GetSite());
        run.letGo.push_back({"the ActiveX object", [&] { return standin.Logged(L"destroy"); }});
    }
    run.onMessage = [&](UINT uMsg, WPARAM wParam, LPARAM, LRESULT&) {
        if (uMsg == kObjectEvent && wParam >= at) run.Act(root, ax);
        return uMsg == kObjectEvent;
    };
    standin.fireOn(call, run.hwnd, kObjectEvent, refuse);
    // The layout places the host anew.
    standin.reset();
    root->NeedUpdate();
    PumpUntil([&] { return run.acted; }, 3000);
    run.ExpectTheEnd();
    standin.fireOn(nullptr, nullptr, 0, FALSE);
    if (run.does == TDoes::kNothing) {
        EXPECT_TRUE(PumpUntil([&] { return standin.Logged(L"Draw 20,20,220,120 placed") ||
                                           standin.Logged(L"Draw 20,20,220,120 unplaced"); }, 3000));
        EXPECT_FALSE(standin.Logged(L"destroy"));
    } else if (run.does == TDoes::kRemovesControl) {
        EXPECT_EQ(0, root->GetCount());
    }
}

// As the layout places the host.
void ActiveXSetExtent(CCaseRun& run) { ObjectEvent(run, L"SetExtent", false, 1); }

// As the paint hands the object the rectangle it refused at the layout.
void ActiveXSetObjectRectsInPaint(CCaseRun& run) { ObjectEvent(run, L"SetObjectRects", true, 2); }

// The browser's event handler: acts on a command-state change.
class CActingBrowserHandler : public CWebBrowserEventHandler {
public:
    void CommandStateChange(long, VARIANT_BOOL) override
    {
        if (act) act();
    }
    std::function<void()> act;
};

// The browser's event sink hears "command state changed" as the browser
// sends it; the handler acts.
void WebBrowserEvent(CCaseRun& run)
{
    OleInitialize(nullptr);
    CContainerUI* root = new CContainerUI;
    root->SetBkColor(0xFFFFFFFF);
    CWebBrowserUI* web = AddControl<CWebBrowserUI>(root, L"web", L"float=\"true\" pos=\"10,10,390,290\"");
    CActingBrowserHandler handler;
    handler.act = [&] { run.Act(root, web); };
    web->SetWebBrowserEventHandler(&handler);
    run.Open(root);
    IWebBrowser2* browser = web->GetWebBrowser2();
    ASSERT_NE(nullptr, browser) << "no browser object";
    // The test's own references, so that it can tell when the control's went.
    browser->AddRef();
    IDispatch* sink = nullptr;
    ASSERT_EQ(S_OK, web->GetCallbacks()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink)));
    if (run.does != TDoes::kNothing) {
        run.freed.push_back(web->GetCallbacks());
        run.letGo.push_back({"the browser object", [&] {
                                 browser->AddRef();
                                 return browser->Release() == 1;
                             }});
    }
    VARIANT args[2];
    V_VT(&args[0]) = VT_BOOL;
    V_BOOL(&args[0]) = VARIANT_TRUE;
    V_VT(&args[1]) = VT_I4;
    V_I4(&args[1]) = CSC_NAVIGATEBACK;
    DISPPARAMS params = {args, nullptr, 2, 0};
    const HRESULT hr =
        sink->Invoke(DISPID_COMMANDSTATECHANGE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    EXPECT_EQ(S_OK, hr);
    sink->Release();
    run.ExpectTheEnd();
    browser->Release();
    if (run.does == TDoes::kNothing) {
        EXPECT_EQ(browser, web->GetWebBrowser2());
    }
}

const std::vector<TDoes> kHostDoings = {TDoes::kNothing, TDoes::kRemovesControl, TDoes::kDestroysWindow};
const std::vector<TDispatchCase> kHostedCases = {
    {"ActiveXSetExtent", ActiveXSetExtent, kHostDoings},
    {"ActiveXSetObjectRectsInPaint", ActiveXSetObjectRectsInPaint, kHostDoings},
    {"WebBrowserEvent", WebBrowserEvent, kHostDoings},
};

SKINUI_DISPATCH_CASE_TESTS(HostedObjectDispatch, kHostedCases)

} // namespace

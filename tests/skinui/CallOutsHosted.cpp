// Rows of the dispatch table (DispatchTable.h): hosted objects that call
// out while their host holds them. The stand-in ActiveX object fires an
// event into the window from SetExtent, as the host's layout places it, or
// from SetObjectRects, as the host's paint gives it the rectangle it
// refused at the layout; the host reports "showactivex" as it makes the
// object; the web browser's event sink hears an event; the rich edit's
// text services report a selection change (EN_SELCHANGE, as WM_NOTIFY to
// the window). The host goes on with nothing it read cleared, and what it
// owns (the object and its site, the browser's callbacks, the text host)
// is let go once no dispatch holds it.
//
// The rich-text services' blocks are on the quarantine heap too.
#include "Controls/ActiveXCtrl.h"
#include "Controls/ActiveXUI.h"
#include "Controls/RichEditUI.h"
#include "Controls/WebBrowserUI.h"
#include "Core/WebBrowserEventHandler.h"
#include "DispatchRows.h"
#include "DispatchTable.h"
#include "SkinUITestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <exdispid.h>
#include <richedit.h>

#include <string>

using namespace SkinUI;

namespace {

// The event the stand-in object fires into the window.
const UINT kObjectEvent = WM_APP + 7;

const wchar_t kStandinClsid[] = L"{6F1C2A10-5B7E-4E21-9C33-0A1B2C3D4E03}";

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

// A windowless stand-in object at 20,20,220,120 in the holder, made as the
// window's first layout places it.
CActiveXUI* AddStandin(CCaseRun& run, const TStandin& standin)
{
    CActiveXUI* ax = run.Add<CActiveXUI>(L"ax", L"float=\"true\" pos=\"20,20,220,120\"");
    ax->SetModuleName(standin.path.c_str());
    ax->SetAttribute(L"clsid", kStandinClsid);
    run.SetSender(ax);
    return ax;
}

// What a run lets go of once the host went: the site, and the object,
// which the stand-in logs at its end.
void ExpectLetGo(CCaseRun& run, CActiveXUI* ax, const TStandin& standin)
{
    if (run.SenderKept()) return;
    run.freed.push_back(ax->GetSite());
    run.letGo.push_back({"the ActiveX object", [&standin] { return standin.Logged(L"destroy"); }});
}

// The object fires the event from `call` once the window is up, and the
// handler acts at the event numbered `at` (the earlier ones come from
// calls it refused). The layout that places the host anew is the paint's
// (a message), or the program's: SetPos for the extent, UpdateWindow for
// the paint.
void ObjectEvent(CCaseRun& run, const wchar_t* call, bool refuse, WPARAM at)
{
    OleInitialize(nullptr);
    TStandin standin;
    ASSERT_TRUE(standin.Ready()) << "ActiveXStandin.dll missing";
    standin.reset();
    CActiveXUI* ax = AddStandin(run, standin);
    run.Open();
    ASSERT_TRUE(ax->IsCreated() && ax->GetSite()) << "the object was not made";
    ASSERT_TRUE(standin.Logged(L"Draw 20,20,220,120 placed"));
    ExpectLetGo(run, ax, standin);
    run.onMessage = [&](UINT uMsg, WPARAM wParam, LPARAM, LRESULT&) {
        if (uMsg == kObjectEvent && wParam >= at) run.Act();
        return uMsg == kObjectEvent;
    };
    standin.fireOn(call, run.hwnd, kObjectEvent, refuse);
    standin.reset();
    if (run.ByMessage()) {
        run.root->NeedUpdate();
    } else if (!refuse) {
        ax->SetPos(ax->GetPos());
    } else {
        run.root->NeedUpdate();
        UpdateWindow(run.hwnd);
    }
    run.ExpectTheEnd();
    standin.fireOn(nullptr, nullptr, 0, FALSE);
    if (run.does == TDoes::kNothing) {
        EXPECT_TRUE(PumpUntil([&] { return standin.Logged(L"Draw 20,20,220,120 placed") ||
                                           standin.Logged(L"Draw 20,20,220,120 unplaced"); }, 3000));
        EXPECT_FALSE(standin.Logged(L"destroy"));
    }
}

void ActiveXSetExtent(CCaseRun& run) { ObjectEvent(run, L"SetExtent", false, 1); }
void ActiveXSetObjectRects(CCaseRun& run) { ObjectEvent(run, L"SetObjectRects", true, 2); }

// The host reports "showactivex" as it makes its object: at the window's
// first layout (a paint), or as the program names the object of a host
// that makes it at once.
void ShowActiveX(CCaseRun& run)
{
    OleInitialize(nullptr);
    TStandin standin;
    ASSERT_TRUE(standin.Ready()) << "ActiveXStandin.dll missing";
    standin.reset();
    CActiveXUI* ax = run.Add<CActiveXUI>(L"ax", L"float=\"true\" pos=\"20,20,220,120\"");
    ax->SetModuleName(standin.path.c_str());
    run.SetSender(ax);
    run.ActOnNotify(L"showactivex", ax);
    if (run.ByMessage()) {
        ax->SetAttribute(L"clsid", kStandinClsid);
        run.Open(false);
    } else {
        run.Open();
        ax->SetDelayCreate(false);
        ax->SetAttribute(L"clsid", kStandinClsid);
    }
    if (!run.SenderKept())
        run.letGo.push_back({"the ActiveX object", [&standin] { return standin.Logged(L"destroy"); }});
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_TRUE(ax->IsCreated());
    }
}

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
// sends it, from inside a message or outside any; the handler acts.
void WebBrowserEvent(CCaseRun& run)
{
    OleInitialize(nullptr);
    CWebBrowserUI* web = run.Add<CWebBrowserUI>(L"web", L"float=\"true\" pos=\"10,10,390,290\"");
    CActingBrowserHandler handler;
    handler.act = [&] { run.Act(); };
    web->SetWebBrowserEventHandler(&handler);
    run.SetSender(web);
    run.Open();
    IWebBrowser2* browser = web->GetWebBrowser2();
    ASSERT_NE(nullptr, browser) << "no browser object";
    // The test's own references, so that it can tell when the control's went.
    browser->AddRef();
    IDispatch* sink = nullptr;
    ASSERT_EQ(S_OK, web->GetCallbacks()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink)));
    if (!run.SenderKept()) {
        run.freed.push_back(web->GetCallbacks());
        run.letGo.push_back({"the browser object", [&] {
                                 browser->AddRef();
                                 return browser->Release() == 1;
                             }});
    }
    auto fire = [&] {
        VARIANT args[2];
        V_VT(&args[0]) = VT_BOOL;
        V_BOOL(&args[0]) = VARIANT_TRUE;
        V_VT(&args[1]) = VT_I4;
        V_I4(&args[1]) = CSC_NAVIGATEBACK;
        DISPPARAMS params = {args, nullptr, 2, 0};
        EXPECT_EQ(S_OK, sink->Invoke(DISPID_COMMANDSTATECHANGE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                                     nullptr, nullptr));
    };
    if (run.ByMessage())
        InAMessage(run, fire);
    else
        fire();
    sink->Release();
    run.ExpectTheEnd();
    browser->Release();
    if (run.does == TDoes::kNothing) {
        EXPECT_EQ(browser, web->GetWebBrowser2());
    }
}

// The rich edit "R" with the text "first" reports its selection changes:
// as text is inserted inside a message, or as the program sets its text;
// the window's handler of the report acts while the text services are
// still at work.
void RichEditSelChange(CCaseRun& run)
{
    QuarantineRichText();
    CRichEditUI* edit = run.Add<CRichEditUI>(L"R", L"float=\"true\" pos=\"10,10,210,110\" text=\"first\"");
    run.SetSender(edit);
    run.Open();
    ASSERT_NE(nullptr, edit->GetHost()) << "no text services";
    edit->TxSendMessage(EM_SETEVENTMASK, 0, ENM_SELCHANGE, nullptr);
    // The text host goes with the control or its window, by the deferred
    // release like the control itself.
    if (!run.SenderKept()) run.freed.push_back(edit->GetHost());
    run.onMessage = [&](UINT uMsg, WPARAM, LPARAM lParam, LRESULT&) {
        if (IsSelectionChange(uMsg, lParam)) run.Act();
        return false;
    };
    if (run.ByMessage())
        InAMessage(run, [&] { edit->TxSendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"more "), nullptr); });
    else
        edit->SetText(L"second");
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_EQ(std::wstring(run.ByMessage() ? L"more first" : L"second"), edit->GetText().GetData());
    }
}

} // namespace

const std::vector<TCallOut>& HostedCallOuts()
{
    static const std::vector<TCallOut> rows = {
        {"ActiveXSetExtent", ActiveXSetExtent, kNoTrait, nullptr, nullptr},
        {"ActiveXSetObjectRects", ActiveXSetObjectRects, kNoTrait, nullptr, nullptr},
        {"ShowActiveX", ShowActiveX, kNoTrait, nullptr, nullptr},
        {"WebBrowserEvent", WebBrowserEvent, kNoTrait, nullptr, nullptr},
        {"RichEditSelChange", RichEditSelChange, kNoTrait, nullptr, nullptr},
    };
    return rows;
}

// The web browser control with Wine's browser object. Wine on this machine
// has no HTML engine, so no page ever loads and no document exists: these
// tests cover creation, the home-page navigation request, the event sink,
// the document host's answers and the silenced script errors as far as they
// run without one.
#include <gtest/gtest.h>

#include <exdispid.h>
#include <mshtmhst.h>

#include <functional>
#include <string>
#include <vector>

#include "Controls/WebBrowserUI.h"
#include "Core/ContainerUI.h"
#include "Core/DialogBuilder.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"
#include "TestSupport.h"

using namespace SkinUI;

namespace {

const GUID kDocHostCommandGroup = {0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};
const IID kDownloadManagerIid = {0x988934A4, 0x064B, 0x11D3, {0xBB, 0x80, 0x00, 0x10, 0x4B, 0x35, 0xE7, 0xF9}};

// Records the events the control hands on.
class CRecordingHandler : public CWebBrowserEventHandler {
public:
    void BeforeNavigate2(IDispatch*, VARIANT*& url, VARIANT*&, VARIANT*&, VARIANT*&, VARIANT*&,
                         VARIANT_BOOL*&) override
    {
        events.push_back(L"before " + Text(url));
    }
    void NavigateComplete2(IDispatch*, VARIANT*& url) override { events.push_back(L"complete " + Text(url)); }
    void DocumentComplete(IDispatch*, VARIANT*& url) override { events.push_back(L"document " + Text(url)); }
    void CommandStateChange(long command, VARIANT_BOOL enable) override
    {
        events.push_back(L"command " + std::to_wstring(command) + (enable ? L" on" : L" off"));
    }
    HRESULT ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_OK; }

    std::vector<std::wstring> events;

private:
    static std::wstring Text(VARIANT* v) { return v && V_VT(v) == VT_BSTR && V_BSTR(v) ? V_BSTR(v) : L"?"; }
};

class WebBrowser : public ::testing::Test {
protected:
    void SetUp() override { OleInitialize(nullptr); }
    void TearDown() override
    {
        window.Close();
        PumpFor(20);
        OleUninitialize();
    }
    CWebBrowserUI* Open(const wchar_t* attributes)
    {
        CDialogBuilder builder;
        std::wstring xml = std::wstring(L"<Window><Container bkcolor=\"#FFFFFFFF\"><WebBrowser name=\"web\" "
                                         L"float=\"true\" pos=\"10,10,390,290\" ") +
                           attributes + L"/></Container></Window>";
        root = builder.Create(xml.c_str(), nullptr, nullptr, &window.pm);
        if (!root) return nullptr;
        CWebBrowserUI* web = static_cast<CWebBrowserUI*>(
            static_cast<CContainerUI*>(root)->GetItemAt(0)->GetInterface(L"WebBrowser"));
        if (web) web->SetWebBrowserEventHandler(&handler);
        if (!window.Open(root)) return nullptr;
        return web;
    }
    static std::wstring Location(CWebBrowserUI* web)
    {
        BSTR url = nullptr;
        if (!web->GetWebBrowser2() || FAILED(web->GetWebBrowser2()->get_LocationURL(&url)) || !url) return L"";
        std::wstring text(url);
        SysFreeString(url);
        return text;
    }

    CTestWindow window;
    CControlUI* root = nullptr;
    CRecordingHandler handler;
};

TEST_F(WebBrowser, HomePageIsRequestedOnCreation)
{
    CWebBrowserUI* web = Open(L"homepage=\"about:blank\" autonavi=\"true\"");
    ASSERT_NE(web, nullptr);
    ASSERT_NE(web->GetWebBrowser2(), nullptr) << "no browser object";
    EXPECT_TRUE(web->IsCreated());
    // A windowed object in a child window of the skin's window.
    ASSERT_NE(web->GetHostWindow(), nullptr);
    EXPECT_EQ(GetParent(web->GetHostWindow()), window.GetHWND());
    PumpUntil([&] { return Location(web) == L"about:blank"; }, 3000);
    EXPECT_EQ(Location(web), L"about:blank");
}

TEST_F(WebBrowser, NoHomePageNoNavigation)
{
    CWebBrowserUI* web = Open(L"autonavi=\"true\"");
    ASSERT_NE(web, nullptr);
    ASSERT_NE(web->GetWebBrowser2(), nullptr);
    PumpFor(300);
    EXPECT_EQ(Location(web), L"");
    for (const std::wstring& e : handler.events) EXPECT_NE(e.rfind(L"before", 0), 0u) << Narrow(e);
}

TEST_F(WebBrowser, EventsReachTheHandler)
{
    CWebBrowserUI* web = Open(L"");
    ASSERT_NE(web, nullptr);
    ASSERT_NE(web->GetWebBrowser2(), nullptr);
    IDispatch* sink = nullptr;
    ASSERT_EQ(web->GetCallbacks()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink)), S_OK);

    // The browser's events as it sends them: arguments last first, the URL
    // by reference.
    VARIANT url;
    VariantInit(&url);
    V_VT(&url) = VT_BSTR;
    V_BSTR(&url) = SysAllocString(L"http://127.0.0.1/page");
    VARIANT args[2];
    V_VT(&args[0]) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&args[0]) = &url;
    V_VT(&args[1]) = VT_DISPATCH;
    V_DISPATCH(&args[1]) = web->GetWebBrowser2();
    DISPPARAMS params = {args, nullptr, 2, 0};
    // Navigation complete: there is no document (no HTML engine), which the
    // control must survive before it tells the handler.
    EXPECT_EQ(sink->Invoke(DISPID_NAVIGATECOMPLETE2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    VARIANT state[2];
    V_VT(&state[0]) = VT_BOOL;
    V_BOOL(&state[0]) = VARIANT_TRUE;
    V_VT(&state[1]) = VT_I4;
    V_I4(&state[1]) = CSC_NAVIGATEBACK;
    DISPPARAMS stateParams = {state, nullptr, 2, 0};
    EXPECT_EQ(sink->Invoke(DISPID_COMMANDSTATECHANGE, IID_NULL, 0, DISPATCH_METHOD, &stateParams, nullptr, nullptr,
                           nullptr),
              S_OK);
    EXPECT_EQ(handler.events, (std::vector<std::wstring>{L"complete http://127.0.0.1/page",
                                                         L"document http://127.0.0.1/page", L"command 2 on"}));
    EXPECT_EQ(sink->Invoke(DISPID_STATUSTEXTCHANGE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(sink->Invoke(12345, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_IDispatch, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                           nullptr),
              E_INVALIDARG);
    EXPECT_EQ(handler.events.size(), 3u);
    sink->Release();
    VariantClear(&url);
}

TEST_F(WebBrowser, DocumentHostAnswers)
{
    CWebBrowserUI* web = Open(L"");
    ASSERT_NE(web, nullptr);
    web->SetWebBrowserEventHandler(nullptr);
    // What the browser talks to.
    CWebBrowserCallbacks* callbacks = web->GetCallbacks();
    ASSERT_NE(callbacks, nullptr);

    // Every part answers IUnknown, and with the same object.
    IUnknown* unknown = nullptr;
    ASSERT_EQ(callbacks->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    const IID parts[] = {IID_IDocHostUIHandler, IID_IDispatch, IID_IServiceProvider, IID_IOleCommandTarget};
    for (const IID& iid : parts) {
        IUnknown* part = nullptr;
        ASSERT_EQ(unknown->QueryInterface(iid, reinterpret_cast<void**>(&part)), S_OK);
        IUnknown* again = nullptr;
        EXPECT_EQ(part->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
        EXPECT_EQ(again, unknown);
        if (again) again->Release();
        part->Release();
    }
    unknown->Release();

    // Without a handler the browser shows its own context menu.
    EXPECT_EQ(callbacks->ShowContextMenu(0, nullptr, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(callbacks->TranslateUrl(0, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(callbacks->Download(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0), S_OK);

    // The download manager service, and nothing else.
    void* service = nullptr;
    EXPECT_EQ(callbacks->QueryService(kDownloadManagerIid, kDownloadManagerIid, &service), S_OK);
    EXPECT_NE(service, nullptr);
    if (service) static_cast<IUnknown*>(service)->Release();
    EXPECT_EQ(callbacks->QueryService(IID_IDispatch, IID_IDispatch, &service), E_NOINTERFACE);
    EXPECT_EQ(service, nullptr);

    // Script errors: carry on, no dialog.
    VARIANT in, out;
    VariantInit(&in);
    VariantInit(&out);
    EXPECT_EQ(callbacks->Exec(&kDocHostCommandGroup, 40, 0, &in, &out), S_OK);
    EXPECT_EQ(V_VT(&out), VT_BOOL);
    EXPECT_EQ(V_BOOL(&out), VARIANT_TRUE);
    EXPECT_EQ(callbacks->Exec(&kDocHostCommandGroup, 41, 0, &in, &out), OLECMDERR_E_NOTSUPPORTED);
    EXPECT_EQ(callbacks->Exec(&IID_IDispatch, 40, 0, &in, &out), OLECMDERR_E_UNKNOWNGROUP);
    EXPECT_EQ(callbacks->Exec(nullptr, 40, 0, &in, &out), OLECMDERR_E_UNKNOWNGROUP);
}

TEST_F(WebBrowser, KeysOutsideTheBrowserStayWithTheWindow)
{
    CWebBrowserUI* web = Open(L"");
    ASSERT_NE(web, nullptr);
    ASSERT_NE(web->GetWebBrowser2(), nullptr);
    ::SetFocus(window.GetHWND());
    MSG key = {window.GetHWND(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_EQ(web->TranslateAccelerator(&key), S_FALSE);
    MSG mouse = {window.GetHWND(), WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
    EXPECT_EQ(web->TranslateAccelerator(&mouse), S_FALSE);
}

// A web browser control on the quarantine heap: once destroyed, any read or
// write of it faults.
class CQuarantinedWebBrowser : public CWebBrowserUI {
public:
    static void* operator new(size_t n) { return CQuarantineHeap::Allocate(n); }
    static void operator delete(void* p, size_t n) { CQuarantineHeap::Free(p, n); }
};

// Records the events it sees and runs an action on "before navigate".
class CActingHandler : public CRecordingHandler {
public:
    void BeforeNavigate2(IDispatch* browser, VARIANT*& url, VARIANT*& flags, VARIANT*& frame, VARIANT*& post,
                         VARIANT*& headers, VARIANT_BOOL*& cancel) override
    {
        CRecordingHandler::BeforeNavigate2(browser, url, flags, frame, post, headers, cancel);
        if (onBefore) onBefore();
    }
    std::function<void()> onBefore;
};

// The browser's "before navigate" with all seven arguments as it sends them
// (last first, by reference), for a page on loopback.
struct TBeforeNavigate {
    TBeforeNavigate()
    {
        VariantInit(&url);
        V_VT(&url) = VT_BSTR;
        V_BSTR(&url) = SysAllocString(L"http://127.0.0.1/next");
        for (VARIANT& v : empty) VariantInit(&v);
        V_VT(&args[0]) = VT_BOOL | VT_BYREF;
        V_BOOLREF(&args[0]) = &cancel;
        for (int i = 1; i <= 4; ++i) {
            V_VT(&args[i]) = VT_VARIANT | VT_BYREF;
            V_VARIANTREF(&args[i]) = &empty[i - 1];
        }
        V_VT(&args[5]) = VT_VARIANT | VT_BYREF;
        V_VARIANTREF(&args[5]) = &url;
        V_VT(&args[6]) = VT_DISPATCH;
        V_DISPATCH(&args[6]) = nullptr;
        params = {args, nullptr, 7, 0};
    }
    ~TBeforeNavigate() { VariantClear(&url); }
    HRESULT SendTo(IDispatch* sink)
    {
        return sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }

    VARIANT url;
    VARIANT empty[4];
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[7];
    DISPPARAMS params;
};

// The browser (or a document) may call what it was given of the control, and
// release it, after the control has gone: the control is destroyed with the
// tree, its callbacks when the last reference goes. Nothing of the destroyed
// control is read, and the late calls answer as a host that has no handler.
TEST_F(WebBrowser, CallsAfterTheControlWentTouchNothingOfIt)
{
    const struct {
        const char* what;
        bool byHandler;  // destroyed inside a "before navigate" handler
    } cases[] = {{"destroyed before the calls", false}, {"destroyed by an event's handler", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQuarantineHeap::Empty();
        CContainerUI* container = new CContainerUI;
        container->SetBkColor(0xFFFFFFFF);
        container->SetDelayedDestroy(false);
        CQuarantinedWebBrowser* web = new CQuarantinedWebBrowser;
        web->ApplyAttributeList(L"float=\"true\" pos=\"10,10,390,290\"");
        CActingHandler acting;
        web->SetWebBrowserEventHandler(&acting);
        container->Add(web);
        CTestWindow local;
        ASSERT_TRUE(local.Open(container));
        ASSERT_NE(web->GetWebBrowser2(), nullptr) << "no browser object";

        // What the browser holds: the event sink and the document host.
        IDispatch* sink = nullptr;
        ASSERT_EQ(web->GetCallbacks()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink)), S_OK);
        IDocHostUIHandler* host = nullptr;
        ASSERT_EQ(sink->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&host)), S_OK);

        TBeforeNavigate before;
        if (c.byHandler) {
            acting.onBefore = [&] { container->Remove(web); };
            EXPECT_EQ(before.SendTo(sink), S_OK);
            EXPECT_EQ(acting.events, (std::vector<std::wstring>{L"before http://127.0.0.1/next"}));
        } else {
            container->Remove(web);
        }
        // Freed when the message loop gets to it.
        ASSERT_TRUE(PumpUntil([] { return CQuarantineHeap::FreedCount() == 1; }, 3000));
        EXPECT_EQ(0, container->GetCount());

        // Late calls reach no handler and answer as a host without one.
        acting.events.clear();
        EXPECT_EQ(before.SendTo(sink), S_OK);
        EXPECT_TRUE(acting.events.empty());
        EXPECT_EQ(host->ShowContextMenu(0, nullptr, nullptr, nullptr), S_FALSE);
        DOCHOSTUIINFO info = {};
        info.cbSize = sizeof(info);
        EXPECT_EQ(host->GetHostInfo(&info), E_NOTIMPL);
        IServiceProvider* services = nullptr;
        ASSERT_EQ(host->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&services)), S_OK);
        void* download = nullptr;
        EXPECT_EQ(services->QueryService(kDownloadManagerIid, kDownloadManagerIid, &download), S_OK);
        ASSERT_NE(download, nullptr);
        EXPECT_EQ(static_cast<IDownloadManager*>(download)->Download(nullptr, nullptr, 0, 0, nullptr, nullptr,
                                                                    nullptr, 0),
                  S_OK);
        static_cast<IUnknown*>(download)->Release();
        services->Release();
        host->Release();
        sink->Release();
        EXPECT_TRUE(CQuarantineHeap::Untouched());

        // The window goes on: another layout and paint over the empty tree.
        container->NeedUpdate();
        PumpFor(50);
        EXPECT_EQ(local.PixelAt(200, 150), RGB(255, 255, 255));
        EXPECT_TRUE(CQuarantineHeap::Untouched());
        local.Close();
        PumpFor(20);
    }
    CQuarantineHeap::Empty();
}

} // namespace

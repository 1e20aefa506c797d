// The ActiveX host with the stand-in ActiveX control (standins/activex),
// windowless and windowed, built from skin XML in a real window and driven
// by real mouse input. The stand-in records every call it receives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Controls/ActiveXCtrl.h"
#include "Controls/ActiveXUI.h"
#include "Core/ContainerUI.h"
#include "Core/DialogBuilder.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"
#include "TestSupport.h"
#include "WindowScreenshot.h"

using namespace SkinUI;

namespace {

const wchar_t kWindowedClsid[] = L"{6F1C2A10-5B7E-4E21-9C33-0A1B2C3D4E02}";
const wchar_t kModuleOnlyClsid[] = L"{6F1C2A10-5B7E-4E21-9C33-0A1B2C3D4E03}";
const COLORREF kGreen = RGB(0, 160, 0);
const COLORREF kOrange = RGB(255, 140, 0);
const COLORREF kBlue = RGB(0, 0, 200);
const COLORREF kPurple = RGB(128, 0, 128);

typedef HRESULT(WINAPI* RegisterFn)();
typedef const wchar_t*(WINAPI* CallLogFn)();
typedef void(WINAPI* ResetFn)();

class ActiveXHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        module = LoadLibraryW((ProgramFolder() + L"ActiveXStandin.dll").c_str());
        if (!module) return;
        auto reg = reinterpret_cast<RegisterFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
        registered = reg && reg() == S_OK;
        callLog = reinterpret_cast<CallLogFn>(reinterpret_cast<void*>(GetProcAddress(module, "StandinCallLog")));
        resetLog = reinterpret_cast<ResetFn>(reinterpret_cast<void*>(GetProcAddress(module, "StandinResetCallLog")));
    }

    void SetUp() override
    {
        ASSERT_NE(module, nullptr) << "ActiveXStandin.dll missing";
        ASSERT_TRUE(registered);
        ASSERT_TRUE(callLog && resetLog);
        OleInitialize(nullptr);
        resetLog();
    }
    void TearDown() override
    {
        window.Close();
        PumpFor(20);
        OleUninitialize();
    }

    CActiveXUI* Build(const std::wstring& control)
    {
        CDialogBuilder builder;
        root = builder.Create((L"<Window><Container bkcolor=\"#FFFFFFFF\">" + control + L"</Container></Window>").c_str(),
                              nullptr, nullptr, &window.pm);
        if (!root) return nullptr;
        // Names are registered when the tree is attached; the control is the
        // container's only child.
        return static_cast<CActiveXUI*>(static_cast<CContainerUI*>(root)->GetItemAt(0)->GetInterface(L"ActiveX"));
    }
    static std::wstring Log() { return callLog(); }
    static bool Logged(const std::wstring& line) { return Log().find(line + L"\n") != std::wstring::npos; }
    // The window messages the object received, one per line.
    static std::wstring Messages()
    {
        std::wstring all = Log(), messages;
        for (size_t start = 0, end; (end = all.find(L'\n', start)) != std::wstring::npos; start = end + 1)
            if (all.compare(start, 8, L"message ") == 0) messages += all.substr(start, end + 1 - start);
        return messages;
    }
    static size_t Position(const std::wstring& line) { return Log().find(line + L"\n"); }

    static HMODULE module;
    static bool registered;
    static CallLogFn callLog;
    static ResetFn resetLog;
    CTestWindow window;
    CControlUI* root = nullptr;
};

HMODULE ActiveXHost::module = nullptr;
bool ActiveXHost::registered = false;
CallLogFn ActiveXHost::callLog = nullptr;
ResetFn ActiveXHost::resetLog = nullptr;

TEST_F(ActiveXHost, WindowlessObjectIsCreatedPlacedDrawnAndClicked)
{
    CActiveXUI* ax = Build(L"<ActiveX name=\"ax\" clsid=\"PondraStandin.Windowless\" float=\"true\" pos=\"20,20,220,120\"/>");
    ASSERT_NE(ax, nullptr);
    // Delayed creation: nothing exists before the first layout.
    EXPECT_FALSE(ax->IsCreated());
    EXPECT_EQ(Log(), L"");
    ASSERT_TRUE(window.Open(root));
    ASSERT_TRUE(ax->IsCreated());

    // The site was given before initialisation (the object asks for that),
    // the object was activated windowless in the paint window and placed
    // before it was drawn.
    EXPECT_LT(Position(L"SetClientSite"), Position(L"InitNew with site"));
    EXPECT_TRUE(Logged(L"SetHostNames UIActiveX"));
    EXPECT_TRUE(Logged(L"OnInPlaceActivateEx 0"));
    EXPECT_TRUE(Logged(L"site window set"));
    EXPECT_TRUE(Logged(L"SetSite"));
    EXPECT_TRUE(Logged(L"SetObjectRects 20,20,220,120"));
    EXPECT_TRUE(Logged(L"Draw 20,20,220,120 placed"));
    EXPECT_FALSE(Logged(L"Draw 20,20,220,120 unplaced"));
    EXPECT_EQ(window.CountNotify(L"showactivex", L"ax"), 1);
    EXPECT_EQ(window.PixelAt(120, 70), kGreen);
    EXPECT_EQ(ax->GetHostWindow(), window.GetHWND());

    // Only the left half answers the hit test.
    resetLog();
    MouseClick(window.GetHWND(), 170, 70);
    EXPECT_FALSE(Logged(L"message down 170,70"));
    MouseClick(window.GetHWND(), 50, 70);
    EXPECT_TRUE(Logged(L"message down 50,70"));
    EXPECT_TRUE(Logged(L"message up 50,70"));
    PumpFor(50);
    EXPECT_EQ(window.PixelAt(120, 70), kOrange);

    // While the object holds the capture it gets the release outside its
    // hit area too.
    resetLog();
    MouseDown(window.GetHWND(), 40, 40);
    MouseUp(window.GetHWND(), 200, 100);
    EXPECT_TRUE(Logged(L"message up 200,100"));
    EXPECT_TRUE(WriteWindowPng(window.GetHWND(), Narrow(ProgramFolder()) + "SkinUIActiveXWindowless.png"));
}

TEST_F(ActiveXHost, WindowedObjectLivesInAChildWindow)
{
    CActiveXUI* ax = Build(std::wstring(L"<ActiveX name=\"ax\" clsid=\"") + kWindowedClsid +
                           L"\" float=\"true\" pos=\"150,100,350,200\"/>");
    ASSERT_NE(ax, nullptr);
    ASSERT_TRUE(window.Open(root));
    PumpFor(50);
    EXPECT_TRUE(Logged(L"OnInPlaceActivate 0"));
    // The window context is the child window, which has its size only once
    // the control places it.
    EXPECT_NE(Log().find(L"GetWindowContext 0,0,"), std::wstring::npos) << Narrow(Log());
    EXPECT_NE(Log().find(L" frame\n"), std::wstring::npos) << Narrow(Log());
    EXPECT_TRUE(Logged(L"window created"));
    EXPECT_TRUE(Logged(L"SetObjectRects 0,0,200,100"));

    HWND host = ax->GetHostWindow();
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host, window.GetHWND());
    EXPECT_EQ(GetParent(host), window.GetHWND());
    wchar_t className[64] = {};
    GetClassNameW(host, className, 64);
    EXPECT_EQ(std::wstring(className), L"ActiveXWnd");
    RECT rc;
    GetWindowRect(host, &rc);
    MapWindowPoints(nullptr, window.GetHWND(), reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, 150);
    EXPECT_EQ(rc.top, 100);
    EXPECT_EQ(window.PixelAt(250, 150), kBlue);

    MouseClick(window.GetHWND(), 250, 150);
    PumpFor(50);
    EXPECT_TRUE(Logged(L"window click 100,50"));
    EXPECT_EQ(window.PixelAt(250, 150), kPurple);
    EXPECT_TRUE(WriteWindowPng(window.GetHWND(), Narrow(ProgramFolder()) + "SkinUIActiveXWindowed.png"));

    ax->SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(host));
    ax->SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(host));
}

TEST_F(ActiveXHost, CreationPaths)
{
    const std::wstring modulePath = ProgramFolder() + L"ActiveXStandin.dll";
    const struct {
        std::wstring attributes;
        bool created;
        const wchar_t* kind;
    } cases[] = {
        // Not delayed: created while the skin is built.
        {L"clsid=\"PondraStandin.Windowless\" delaycreate=\"false\"", true, L"create 0"},
        {L"delaycreate=\"false\" clsid=\"PondraStandin.Windowed\"", true, L"create 1"},
        // Through the module's own class factory (the class is not registered).
        {L"modulename=\"" + modulePath + L"\" delaycreate=\"false\" clsid=\"" + kModuleOnlyClsid + L"\"", true,
         L"create 2"},
        // A module that cannot be loaded falls back to the registered class.
        {L"modulename=\"NoSuchModule.dll\" delaycreate=\"false\" clsid=\"PondraStandin.Windowless\"", true,
         L"create 0"},
    };
    for (const auto& c : cases) {
        resetLog();
        CActiveXUI* ax = Build(L"<ActiveX name=\"ax\" " + c.attributes + L"/>");
        ASSERT_NE(ax, nullptr) << Narrow(c.attributes);
        EXPECT_TRUE(ax->IsCreated()) << Narrow(c.attributes);
        EXPECT_TRUE(Logged(c.kind)) << Narrow(c.attributes) << "\n" << Narrow(Log());
        IUnknown* object = nullptr;
        EXPECT_EQ(ax->GetControl(IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
        if (object) object->Release();
        delete root;
        root = nullptr;
        // Released: the object lost its site and was closed at once, and
        // the last references go when the message loop gets to them.
        EXPECT_TRUE(Logged(L"SetSite null")) << Narrow(c.attributes);
        EXPECT_TRUE(Logged(L"Close")) << Narrow(c.attributes);
        EXPECT_TRUE(Logged(L"SetClientSite null")) << Narrow(c.attributes);
        EXPECT_TRUE(PumpUntil([&] { return Logged(L"destroy"); }, 3000)) << Narrow(c.attributes);
    }
}

TEST_F(ActiveXHost, AFailedCreationIsAFailure)
{
    // The module-only class without its module is not registered anywhere.
    CActiveXUI ax;
    EXPECT_FALSE(ax.CreateControl(L"{00000000-0000-0000-0000-000000000000}"));
    EXPECT_TRUE(ax.CreateControl(kModuleOnlyClsid));
    EXPECT_FALSE(ax.DoCreateControl());
    EXPECT_TRUE(ax.IsCreated());
    IUnknown* object = nullptr;
    EXPECT_EQ(ax.GetControl(IID_IUnknown, reinterpret_cast<void**>(&object)), E_PENDING);
    EXPECT_EQ(ax.GetControl(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(ActiveXHost, ARemovedControlGetsNoMoreMessages)
{
    CActiveXUI* ax = Build(L"<ActiveX name=\"ax\" clsid=\"PondraStandin.Windowless\" float=\"true\" pos=\"20,20,220,120\"/>");
    ASSERT_NE(ax, nullptr);
    ASSERT_TRUE(window.Open(root));
    // Created a second time: the old object is released and the message
    // routing is registered once.
    ASSERT_TRUE(ax->DoCreateControl());
    ax->SetPos(ax->GetPos());
    resetLog();
    MouseClick(window.GetHWND(), 50, 70);
    EXPECT_EQ(Messages(), L"message down 50,70\nmessage up 50,70\n");

    // Once the control is gone its site answers without it and clicks
    // where it was reach nobody.
    IOleClientSite* site = nullptr;
    ax->GetSite()->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&site));
    ASSERT_NE(site, nullptr);
    static_cast<CContainerUI*>(root)->Remove(ax);
    resetLog();
    MouseClick(window.GetHWND(), 50, 70);
    EXPECT_FALSE(Logged(L"message down 50,70"));
    EXPECT_EQ(site->ShowObject(), E_UNEXPECTED);
    site->Release();
}

// An ActiveX control on the quarantine heap: once destroyed, any read or
// write of it faults.
class CQuarantinedActiveX : public CActiveXUI {
public:
    static void* operator new(size_t n) { return CQuarantineHeap::Allocate(n); }
    static void operator delete(void* p, size_t n) { CQuarantineHeap::Free(p, n); }
};

// Calls a function on every notification of one type.
class CNotifyHook : public INotifyUI {
public:
    CNotifyHook(const wchar_t* type, std::function<void()> action) : m_type(type), m_action(std::move(action)) {}
    void Notify(TNotifyMsg& msg) override
    {
        if (msg.sType == m_type.c_str()) m_action();
    }

private:
    std::wstring m_type;
    std::function<void()> m_action;
};

TEST_F(ActiveXHost, AShowActiveXHandlerMayDestroyTheControl)
{
    // The creation comes from the first layout, or from switching delayed
    // creation off; either way the handler removes the control at once and
    // nothing of it is touched afterwards.
    const struct {
        const char* what;
        bool byLayout;
    } cases[] = {{"created by the layout", true}, {"created by delaycreate=false", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQuarantineHeap::Empty();
        CContainerUI* container = new CContainerUI;
        container->SetBkColor(0xFFFFFFFF);
        container->SetDelayedDestroy(false);
        CQuarantinedActiveX* ax = new CQuarantinedActiveX;
        ax->ApplyAttributeList(L"float=\"true\" pos=\"20,20,220,120\" clsid=\"PondraStandin.Windowless\"");
        CTestWindow local;
        CNotifyHook hook(L"showactivex", [&] { container->Remove(ax); });
        local.pm.AddNotifier(&hook);
        if (c.byLayout) {
            container->Add(ax);
            ASSERT_TRUE(local.Open(container));
        } else {
            ASSERT_TRUE(local.Open(container));
            container->Add(ax);
            ax->SetDelayCreate(false);
        }
        EXPECT_TRUE(PumpUntil([] { return CQuarantineHeap::FreedCount() == 1; }, 3000));
        EXPECT_EQ(0, container->GetCount());
        // The window goes on: another layout and paint over the empty tree.
        container->NeedUpdate();
        PumpFor(50);
        EXPECT_EQ(local.PixelAt(120, 70), RGB(255, 255, 255));
        EXPECT_TRUE(CQuarantineHeap::Untouched());
        local.pm.RemoveNotifier(&hook);
        local.Close();
        PumpFor(20);
    }
    CQuarantineHeap::Empty();
}

TEST_F(ActiveXHost, ActivationsLeaveNoAcceleratorTableBehind)
{
    CActiveXUI* ax = Build(std::wstring(L"<ActiveX name=\"ax\" clsid=\"") + kWindowedClsid +
                           L"\" float=\"true\" pos=\"150,100,350,200\"/>");
    ASSERT_NE(ax, nullptr);
    ASSERT_TRUE(window.Open(root));
    for (int i = 1; i < 50; ++i) {
        ASSERT_TRUE(ax->DoCreateControl());
        ax->SetPos(ax->GetPos());
    }
    PumpFor(20);
    // Every table the object was given, as it logged them.
    std::vector<HACCEL> tables;
    const std::wstring log = Log();
    for (size_t at = 0; (at = log.find(L"accel ", at)) != std::wstring::npos; at += 6)
        tables.push_back(reinterpret_cast<HACCEL>(static_cast<UINT_PTR>(std::stoull(log.substr(at + 6)))));
    ASSERT_EQ(50u, tables.size());
    auto alive = [&] {
        int n = 0;
        for (HACCEL table : tables)
            if (CopyAcceleratorTableW(table, nullptr, 0) > 0) ++n;
        return n;
    };
    // The live control's own table; the 49 before it went with their objects.
    EXPECT_EQ(1, alive());
    static_cast<CContainerUI*>(root)->Remove(ax);
    PumpFor(20);
    EXPECT_EQ(0, alive());
}

TEST_F(ActiveXHost, TheRunLockIsTakenOnceAndGivenBackAtDeactivation)
{
    CActiveXUI* ax = Build(L"<ActiveX name=\"ax\" clsid=\"PondraStandin.Windowless\" float=\"true\" pos=\"20,20,220,120\"/>");
    ASSERT_NE(ax, nullptr);
    ASSERT_TRUE(window.Open(root));
    // The object activates itself again, as objects do after a deactivation
    // of their own UI.
    for (int i = 0; i < 2; ++i) {
        BOOL noRedraw = FALSE;
        EXPECT_EQ(S_OK, ax->GetSite()->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS));
    }
    auto count = [](const std::wstring& line) {
        const std::wstring log = Log();
        int n = 0;
        for (size_t at = 0; (at = log.find(line + L"\n", at)) != std::wstring::npos; ++at) ++n;
        return n;
    };
    EXPECT_EQ(1, count(L"LockRunning 1"));
    EXPECT_EQ(0, count(L"LockRunning 0"));
    static_cast<CContainerUI*>(root)->Remove(ax);
    PumpFor(20);
    EXPECT_EQ(1, count(L"LockRunning 1"));
    EXPECT_EQ(1, count(L"LockRunning 0"));
}

} // namespace

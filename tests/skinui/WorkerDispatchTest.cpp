// A synchronous notification from a worker thread waits for the window's
// thread while a handler there destroys its sender, or destroys the window
// and has a new window take a paint manager at the same address: the
// notification names its window and sender by id, so it reaches neither
// once they went. The dispatch table (DispatchTable.h) cannot express the
// new manager at the old one's address; this case runs as its pairs do, in
// a child process of its own on the quarantine heap (DispatchChild.h).
//
// Also: a press whose button-down handler opens a modal loop (a message
// box takes the capture away) ends there; a scroll bar's arrow does not go
// on repeating.
#include "Controls/ScrollBarUI.h"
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
    CButtonProbe* x = new CButtonProbe(L"X");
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

const std::vector<TDispatchCase> kWorkerCases = {
    {"WorkerNotify", WorkerNotify, {TDoes::kDestroysWindow, TDoes::kRemovesSender}},
};

SKINUI_DISPATCH_CASE_TESTS(WorkerDispatch, kWorkerCases)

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

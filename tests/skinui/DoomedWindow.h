#pragma once
// The windows and controls of the dispatch tests, whose handlers destroy the
// window, a control or a sibling while the toolkit is still calling out.
// The test programs put all of their memory on the quarantine heap, so a
// read of anything freed faults where it happens and is reported.
#include "SkinUITestWindow.h"

#include <functional>
#include <string>
#include <vector>

// A test window that deletes itself after its last message, and whose
// notifications go to a log and a hook that outlive it. A message hook sees
// each message first and may answer it.
class CDoomedWindow : public CTestWindow {
public:
    ~CDoomedWindow() override { ++deleted; }
    void OnFinalMessage(HWND) override { delete this; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (onMessage && onMessage(uMsg, wParam, lParam, result)) return result;
        return CTestWindow::HandleMessage(uMsg, wParam, lParam);
    }
    void Notify(SkinUI::TNotifyMsg& msg) override
    {
        log->push_back(std::wstring(msg.sType.GetData()) + L":" + (msg.pSender ? msg.pSender->GetName().GetData() : L""));
        if (hook) hook(msg);
    }
    std::vector<std::wstring>* log = nullptr;
    std::function<void(SkinUI::TNotifyMsg&)> hook;
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> onMessage;
    // Windows of this kind deleted so far.
    static inline int deleted = 0;
};

// A control that counts its destructions, so a test sees each one go once.
// Like a control of the program's may, it lets go of a timer of its own in
// its destructor, through the manager it names: whenever it is freed, that
// is a manager still there, or none.
class CCountedUI : public SkinUI::CControlUI {
public:
    explicit CCountedUI(const wchar_t* name) { SetName(name); }
    ~CCountedUI() override
    {
        ++destroyed;
        if (SkinUI::CPaintManagerUI* manager = GetManager()) manager->KillTimer(this, 1);
    }
    static inline int destroyed = 0;
};

// A button-like probe: "click" on a button-up inside it, "keydown" on a key.
// No tab stop, so that the first paint gives nobody the focus.
class CButtonProbe : public CCountedUI {
public:
    explicit CButtonProbe(const wchar_t* name) : CCountedUI(name) {}
    void DoEvent(SkinUI::TControlEvent& event) override
    {
        if (event.Type == SkinUI::UIEVT_BUTTONUP && PtInRect(&m_rcItem, event.ptMouse) && m_pManager) {
            m_pManager->SendNotify(this, L"click");
            return;
        }
        if (event.Type == SkinUI::UIEVT_KEYDOWN && m_pManager) {
            m_pManager->SendNotify(this, L"keydown", event.chKey);
            return;
        }
        CControlUI::DoEvent(event);
    }
};

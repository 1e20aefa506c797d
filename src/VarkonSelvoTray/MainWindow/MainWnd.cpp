// CMainWnd: construction, destruction, control access and the services the
// engine half asks of the window.
// Winsock (the probe's) before <windows.h>.
#include <winsock2.h>

#include "MainWnd.h"

#include "Controls/ButtonUI.h"
#include "Controls/EditUI.h"
#include "Controls/GifLabelUI.h"
#include "Controls/LabelUI.h"
#include "Controls/OptionUI.h"
#include "Controls/SliderUI.h"
#include "Core/ControlUI.h"
#include "Engine/EngineLog.h"
#include "Mqtt/MqttMgr.h"
#include "Ppt/PPTController.h"
#include "Probe/SkinProbeSource.h"
#include "Probe/TestProbe.h"

const wchar_t* const CMainWnd::kSkinFolder = L"skin\\Pondra\\";
const wchar_t* const CMainWnd::kSkinFile = L"MainWnd.xml";
// "无线投屏": wireless screen casting.
const wchar_t* const CMainWnd::kWindowTitle = L"\u65e0\u7ebf\u6295\u5c4f";

CMainWnd::CMainWnd() : m_dwWindowThreadId(GetCurrentThreadId())
{
    // The first channel prepares the MQTT library for the process.
    m_pMqttMgr = std::make_unique<CMqttMgr>();
    // The engine's tasks start while the window is created and read the
    // view without a lock: it is set before any of them.
    SetView(this);
}

CMainWnd::~CMainWnd()
{
    // Part of the quit, within its time (a window that never got one begins
    // it here).
    BeginQuit();
    StopProbe();
    // No task may reach the view, the tray icon or the paint manager once
    // they begin to go.
    StopTasks();
    ReleaseMirror();
    SetView(nullptr);
    // The slide-show automation is never destroyed: its threads may wait in
    // a call to a presentation program that does not answer, and waiting
    // for them would keep a quitting process alive. They end with it.
    if (m_pPPTController) {
        ENGINE_LOG(LOG_INFO, 0, L"PPT controller left to end with the process.");
        (void)m_pPPTController.release();
    }
    // The remote-control channel likewise: destroying its client may wait
    // for a broker that does not answer. The phone was told already.
    if (m_pMqttMgr) {
        ENGINE_LOG(LOG_INFO, 0, L"MQTT channel left to end with the process.");
        (void)m_pMqttMgr.release();
    }
}

HWND CMainWnd::CreateMainWindow()
{
    m_startupProblem.clear();
    m_bStartEndedByQuit = false;
    const DWORD style = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
    HWND hWnd = Create(nullptr, kWindowTitle, style, WS_EX_WINDOWEDGE);
    // A quit during the start is no failure: it ended the start on purpose.
    // (Any failed creation may begin the quit: Windows destroys the window
    // it began, and its WM_DESTROY does.)
    if (!hWnd && m_startupProblem.empty() && !m_bStartEndedByQuit) {
        m_startupProblem = L"The main window could not be created.";
        ENGINE_LOG(LOG_ERROR, 1, L"Create main window failed!");
    }
    return hWnd;
}

SkinUI::CUIString CMainWnd::GetSkinFolder() { return kSkinFolder; }

SkinUI::CUIString CMainWnd::GetSkinFile() { return kSkinFile; }

// ---- controls

SkinUI::CControlUI* CMainWnd::Control(const wchar_t* name)
{
    const auto found = m_controls.find(name);
    if (found != m_controls.end()) return found->second;
    // Not in the skin's rules: a fault of this program, not of the skin.
    SkinUI::CControlUI* control = m_PaintManager.FindControl(name);
    if (!control) ENGINE_LOG(LOG_ERROR, 0, L"Main window has no control [%s].", name);
    return control;
}

namespace {
template <class T>
T* As(SkinUI::CControlUI* control, const wchar_t* interfaceName)
{
    return control ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
}
} // namespace

SkinUI::CLabelUI* CMainWnd::Label(const wchar_t* name) { return As<SkinUI::CLabelUI>(Control(name), L"Label"); }
SkinUI::CButtonUI* CMainWnd::Button(const wchar_t* name) { return As<SkinUI::CButtonUI>(Control(name), L"Button"); }
SkinUI::COptionUI* CMainWnd::Option(const wchar_t* name) { return As<SkinUI::COptionUI>(Control(name), L"Option"); }
SkinUI::CEditUI* CMainWnd::Edit(const wchar_t* name) { return As<SkinUI::CEditUI>(Control(name), L"Edit"); }
SkinUI::CSliderUI* CMainWnd::Slider(const wchar_t* name) { return As<SkinUI::CSliderUI>(Control(name), L"Slider"); }
SkinUI::CGifLabelUI* CMainWnd::GifLabel(const wchar_t* name)
{
    return As<SkinUI::CGifLabelUI>(Control(name), L"GifLabel");
}

void CMainWnd::ShowControl(const wchar_t* name, bool visible)
{
    if (SkinUI::CControlUI* control = Control(name)) control->SetVisible(visible);
}

void CMainWnd::EnableControl(const wchar_t* name, bool enabled)
{
    if (SkinUI::CControlUI* control = Control(name)) control->SetEnabled(enabled);
}

void CMainWnd::SetControlText(const wchar_t* name, const SkinUI::CUIString& text)
{
    if (SkinUI::CControlUI* control = Control(name)) control->SetText(text);
}

void CMainWnd::SetLabelFont(const wchar_t* name, int font)
{
    if (SkinUI::CLabelUI* label = Label(name)) {
        label->SetFont(font);
        label->Invalidate();
    }
}

void CMainWnd::SetControlBkColor(const wchar_t* name, DWORD argb)
{
    SkinUI::CControlUI* control = Control(name);
    if (control && control->GetBkColor() != argb) {
        control->SetBkColor(argb);
        control->Invalidate();
    }
}

void CMainWnd::SetControlBorderColor(const wchar_t* name, DWORD argb)
{
    SkinUI::CControlUI* control = Control(name);
    if (control && control->GetBorderColor() != argb) {
        control->SetBorderColor(argb);
        control->Invalidate();
    }
}

void CMainWnd::SetButtonImages(const wchar_t* name, const SkinUI::CUIString& normal, const SkinUI::CUIString& hot,
                               const SkinUI::CUIString* pushed, const SkinUI::CUIString* disabled)
{
    SkinUI::CButtonUI* button = Button(name);
    if (!button) return;
    button->SetNormalImage(normal);
    button->SetHotImage(hot);
    if (pushed) button->SetPushedImage(*pushed);
    if (disabled) button->SetDisabledImage(*disabled);
}

// ---- the engine's services

void CMainWnd::SetControlTextColor(const wchar_t* name, DWORD argb)
{
    SkinUI::CLabelUI* label = Label(name);
    if (label && label->GetTextColor() != argb) {
        label->SetTextColor(argb);
        label->Invalidate();
    }
}

void CMainWnd::SetControlVisible(const wchar_t* name, bool visible) { ShowControl(name, visible); }

bool CMainWnd::IsControlSelected(const wchar_t* name)
{
    SkinUI::COptionUI* option = Option(name);
    return option && option->IsSelected();
}

void CMainWnd::SetControlTimer(const wchar_t* name, UINT timerId, UINT elapseMs)
{
    SkinUI::CControlUI* control = Control(name);
    // Once the quit began nothing is polled or delayed any more.
    if (!control || QuitBegun()) return;
    // A timer that runs keeps its period unless it is armed anew.
    m_PaintManager.KillTimer(control, timerId);
    m_PaintManager.SetTimer(control, timerId, elapseMs);
}

void CMainWnd::KillControlTimer(const wchar_t* name, UINT timerId)
{
    if (SkinUI::CControlUI* control = Control(name)) m_PaintManager.KillTimer(control, timerId);
}

void CMainWnd::StopAllTimers() { m_PaintManager.RemoveAllTimers(); }

void CMainWnd::SendClick(const wchar_t* name)
{
    if (SkinUI::CControlUI* control = Control(name)) m_PaintManager.SendNotify(control, L"click", 0, 0, false);
}

void CMainWnd::SendNotify(const wchar_t* type, WPARAM wParam, LPARAM lParam)
{
    m_PaintManager.SendNotify(nullptr, type, wParam, lParam, false);
}

void CMainWnd::DeliverMirrorReport(std::unique_ptr<MirrorReport> report)
{
    if (!report) return;
    m_PaintManager.SendNotify(nullptr, report->NotifyType(), report->NotifyWParam(), report->NotifyLParam(), false);
}

// ---- the test probe

void CMainWnd::StartProbe()
{
    unsigned short port = 0;
    if (!CTestProbe::PortFromEnvironment(port)) return;
    m_pProbeSource = std::make_unique<CSkinProbeSource>(m_PaintManager, kSkinFile, [this] { return CurrentPage(); });
    m_pProbe = std::make_unique<CTestProbe>(*m_pProbeSource);
    if (!m_pProbe->Start(port)) m_pProbe.reset();
}

void CMainWnd::StopProbe()
{
    if (m_pProbe) m_pProbe->Stop();
    m_pProbe.reset();
    m_pProbeSource.reset();
}

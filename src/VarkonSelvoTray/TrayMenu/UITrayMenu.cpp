// CUITrayMenu: the tray icon's menu.
#include "UITrayMenu.h"

#include "Controls/LabelUI.h"
#include "Core/ControlUI.h"
#include "Core/DispatchGuard.h"
#include "Log.h"
#include "Probe/SkinProbeSource.h"
#include "TrayMenuChoice.h"
#include "UI/PopupSkin.h"
#include "UI/UIResource.h"
#include "UI/UITexts.h"

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

const wchar_t kSkinFile[] = L"TrayMenu.xml";
// Text colour of the rows that cannot be chosen while no cast runs.
const DWORD kGreyTextColor = 0xFFA2A8BA;
// Font of the row texts in the skin's font list.
const int kRowFont = 1;

// The rows, in the skin's order, with their image and text.
struct TRow {
    const wchar_t* element;
    const wchar_t* imageLabel;
    const wchar_t* textLabel;
    const CUIString* image;
    const CUIString* text;
};

const TRow kRows[] = {
    {L"traypauseelement", L"traypauseimagelabel", L"traypausetextlabel", &g_strResTrayMenuPauseImage,
     &g_strTrayPause},
    {L"traystartelement", L"traystartimagelabel", L"traystarttextlabel", &g_strResTrayMenuStartImage,
     &g_strTrayStart},
    {L"traystopelement", L"traystopimagelabel", L"traystoptextlabel", &g_strResTrayMenuStopImage, &g_strTrayStop},
    {L"trayupdateelement", L"trayupdateimagelabel", L"trayupdatetextlabel", &g_strResTrayMenuUpdateImage,
     &g_strTrayUpdate},
    {L"trayaboutelement", L"trayaboutimagelabel", L"trayabouttextlabel", &g_strResTrayMenuAboutImage,
     &g_strTrayAbout},
    {L"trayquitelement", L"trayquitimagelabel", L"trayquittextlabel", &g_strResTrayMenuQuitImage, &g_strTrayQuit},
};

CLabelUI* Label(CPaintManagerUI& manager, const wchar_t* name)
{
    CControlUI* control = manager.FindControl(name);
    return control ? static_cast<CLabelUI*>(control->GetInterface(L"Label")) : nullptr;
}

} // namespace

CUITrayMenu::CUITrayMenu(CSkinProbeSource* probe) : m_pProbe(probe) {}

CUITrayMenu::~CUITrayMenu() = default;

CUIString CUITrayMenu::GetSkinFolder()
{
    return CUIString(L"skin\\Pondra\\");
}

CUIString CUITrayMenu::GetSkinFile()
{
    return CUIString(kSkinFile);
}

void CUITrayMenu::ShowMenu(CPaintManagerUI* parentManager, int casting, int paused, int x, int y)
{
    if (!parentManager) return;
    m_pParentManager = parentManager;
    m_nCasting = casting;
    m_nPaused = paused;
    m_x = x;
    m_y = y;
    const HWND hWnd = Create(parentManager->GetPaintWindow(), nullptr, WS_POPUP, WS_EX_TOOLWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    if (!hWnd) {
        // No window was made, so no final message will delete the object.
        LogW(3, g_strModuleName, __FILE__, __LINE__, 1, L"CUITrayMenu::ShowMenu create window failed.");
        delete this;
        return;
    }
    if (m_bBroken) {
        ::DestroyWindow(hWnd); // deletes the object
        return;
    }
    if (m_pProbe) m_pProbe->AddWindow(kSkinFile, hWnd, &m_manager);
    HWND top = hWnd;
    while (HWND owner = ::GetParent(top)) top = owner;
    ::ShowWindow(hWnd, SW_SHOW);
    // The main window keeps its active look while the menu has the focus.
    if (top != hWnd) ::SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
}

LRESULT CUITrayMenu::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    bool handled = true;
    switch (uMsg) {
    case WM_CREATE: return OnCreate(uMsg, wParam, lParam, handled);
    case WM_KILLFOCUS: return OnKillFocus(uMsg, wParam, lParam, handled);
    case WM_KEYDOWN: return OnKeyDown(uMsg, wParam, lParam, handled);
    case WM_NCLBUTTONDBLCLK:
    case WM_MOUSEWHEEL: return 0;
    default: break;
    }
    {
        // The manager's handlers may close and destroy the window, and the
        // object with it.
        CDispatchGuard guard(&m_manager);
        LRESULT result = 0;
        if (m_manager.MessageHandler(uMsg, wParam, lParam, result) || guard.ManagerGone()) return result;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CUITrayMenu::OnCreate(UINT, WPARAM, LPARAM, bool&)
{
    m_manager.Init(m_hWnd);
    std::vector<CControlUI*> found;
    const PopupSkin skin = {kSkinFile, TrayMenuSkinRules(), L"CUITrayMenu::OnCreate", L"no menu"};
    if (!BuildPopupSkin(m_manager, skin, this, this, nullptr, found)) {
        m_bBroken = true;
        return 0;
    }
    InitMenuItems();
    AdjustPosition();
    return 0;
}

void CUITrayMenu::InitMenuItems()
{
    CControlUI* pause = m_manager.FindControl(L"traypauseelement");
    CControlUI* start = m_manager.FindControl(L"traystartelement");
    CControlUI* stop = m_manager.FindControl(L"traystopelement");
    if (!m_nCasting) {
        pause->SetVisible(true);
        pause->SetEnabled(false);
        start->SetVisible(false);
        stop->SetEnabled(false);
        Label(m_manager, L"traypausetextlabel")->SetTextColor(kGreyTextColor);
        Label(m_manager, L"traystoptextlabel")->SetTextColor(kGreyTextColor);
    } else if (m_nPaused) {
        pause->SetVisible(false);
        start->SetVisible(true);
    } else {
        pause->SetVisible(true);
        start->SetVisible(false);
    }

    Label(m_manager, L"trayheaderlogolabel")->SetBkImage(g_strResTitleImage);
    for (const TRow& row : kRows) {
        CLabelUI* image = Label(m_manager, row.imageLabel);
        image->SetBkImage(*row.image);
        image->Invalidate();
        CLabelUI* text = Label(m_manager, row.textLabel);
        text->SetText(*row.text);
        text->SetFont(kRowFont);
        text->Invalidate();
    }
}

void CUITrayMenu::AdjustPosition()
{
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // Its bottom-left corner at the click point, above a taskbar at the
    // bottom. It may cover the taskbar but never leaves the screen of the
    // point: with the taskbar at the top it opens below the point, at the
    // right edge it moves left, so that every row can be reached.
    int left = m_x, top = m_y - height;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (::GetMonitorInfoW(::MonitorFromPoint(POINT{m_x, m_y}, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& screen = monitor.rcMonitor;
        if (top < screen.top) top = m_y;
        if (top + height > screen.bottom) top = screen.bottom - height;
        if (top < screen.top) top = screen.top;
        if (left + width > screen.right) left = screen.right - width;
        if (left < screen.left) left = screen.left;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetForegroundWindow(m_hWnd);
    ::BringWindowToTop(m_hWnd);
}

void CUITrayMenu::Notify(TNotifyMsg& msg)
{
    if (!(msg.sType == L"itemclick")) return;
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (m_pParentManager && msg.pSender) {
        const CUIString row = msg.pSender->GetName();
        CTrayMenuChoice::Queue(*m_pParentManager, msg, row);
    }
    RequestClose();
}

void CUITrayMenu::RequestClose()
{
    if (m_bClosing) return;
    m_bClosing = TRUE;
    if (m_hWnd && ::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 1, 0);
}

LRESULT CUITrayMenu::OnKillFocus(UINT, WPARAM wParam, LPARAM, bool&)
{
    const HWND gaining = reinterpret_cast<HWND>(wParam);
    if (gaining != m_hWnd) RequestClose();
    return 0;
}

LRESULT CUITrayMenu::OnKeyDown(UINT, WPARAM wParam, LPARAM, bool&)
{
    if (wParam == VK_ESCAPE) RequestClose();
    return 0;
}

void CUITrayMenu::OnFinalMessage(HWND hWnd)
{
    if (m_pProbe) m_pProbe->RemoveWindow(hWnd);
    m_manager.RemoveNotifier(this);
    m_manager.ReleaseControl(m_manager.GetRoot());
    delete this;
}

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

CUITrayMenu::CUITrayMenu(CSkinProbeSource* probe) : CSkinPopup(kSkinFile, probe) {}

CUITrayMenu::~CUITrayMenu() = default;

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
        // Whether or not a window was begun, its final message has not run
        // (it waits while Create is on the stack, and this object's end
        // withdraws it): the object is deleted here.
        LogW(3, g_strModuleName, __FILE__, __LINE__, 1, L"CUITrayMenu::ShowMenu create window failed.");
        delete this;
        return;
    }
    if (m_bBroken) {
        ::DestroyWindow(hWnd); // deletes the object
        return;
    }
    ShowOverOwner(hWnd);
}

bool CUITrayMenu::Swallows(UINT uMsg) const { return uMsg == WM_MOUSEWHEEL || CSkinPopup::Swallows(uMsg); }

PopupSkin CUITrayMenu::Skin() const
{
    return PopupSkin{kSkinFile, TrayMenuSkinRules(), L"CUITrayMenu::OnCreate", L"no menu"};
}

void CUITrayMenu::OnSkinBuilt(const std::vector<CControlUI*>&)
{
    InitMenuItems();
    AdjustPosition();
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
    // The choice is queued before the menu hides, and the menu hides as it
    // closes, after the choice was carried out: hiding a window may wait
    // (Wine waits 2 s for a window manager that is not there to confirm
    // it), and the choice, the quit above all, must not wait behind it.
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

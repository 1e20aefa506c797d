// CUIAppSelect: the picker of the application window to cast.
#include "UIAppSelect.h"

#include "Controls/ButtonUI.h"
#include "Controls/LabelUI.h"
#include "Core/ControlUI.h"
#include "Core/DispatchGuard.h"
#include "Log.h"
#include "Probe/SkinProbeSource.h"
#include "UI/PopupSkin.h"
#include "UI/UIResource.h"
#include "UI/UITexts.h"
#include "WindowSnapshot.h"

#include <new>
#include <vector>

using namespace SkinUI;

namespace {

const wchar_t kSkinFile[] = L"AppSelect.xml";
const int kTipsFont = 2;
const int kTipsWidth = 300;
const int kTipsHeight = 45;

// Right and bottom lie outside: a window from 0 to 100 holds x = 99 but not 100, so two windows
// side by side never both claim a pixel.
bool Contains(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

bool IsEligible(HWND hWnd)
{
    if (!::IsWindow(hWnd) || !::IsWindowVisible(hWnd) || ::IsIconic(hWnd)) return false;
    RECT client;
    if (!::GetClientRect(hWnd, &client) || client.right - client.left == 0 || client.bottom - client.top == 0) {
        return false;
    }
    const LONG_PTR exStyle = ::GetWindowLongPtrW(hWnd, GWL_EXSTYLE);
    if (exStyle & (WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW)) return false;
    return (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) == 0;
}

} // namespace

CUIAppSelect::CUIAppSelect(CSkinProbeSource* probe) : CSkinPopup(kSkinFile, probe) {}

CUIAppSelect::~CUIAppSelect()
{
    // The list holds plain pointers, so the records must be deleted before Empty drops them.
    for (int i = 0; i < m_windows.GetSize(); ++i) delete static_cast<AppWindowInfo*>(m_windows.GetAt(i));
    m_windows.Empty();
}

void CUIAppSelect::ShowWindowAt(CPaintManagerUI* parentManager, const std::wstring& snapshotFolder)
{
    if (!parentManager) return;
    m_pParentManager = parentManager;
    m_strSnapshotFolder = snapshotFolder;
    const HWND hWnd = Create(parentManager->GetPaintWindow(), nullptr, WS_POPUP, WS_EX_TOOLWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    if (!hWnd) {
        LogW(3, g_strModuleName, __FILE__, __LINE__, 1, L"CUIAppSelect::ShowWindowAt create window failed.");
        // The object is gone after this, so the next call goes through the parameter and not
        // m_pParentManager. The picker must therefore have been created with new.
        delete this;
        // The main window waits for an answer with its controls locked.
        parentManager->SendNotify(nullptr, L"appcancel", 0, 0, false);
        return;
    }
    if (m_bBroken) {
        // The main window waits for an answer: it gets a cancel.
        Cancel();
        ::DestroyWindow(hWnd);
        return;
    }
    ShowOverOwner(hWnd);
}

bool CUIAppSelect::Swallows(UINT uMsg) const { return uMsg == WM_NCLBUTTONUP || CSkinPopup::Swallows(uMsg); }

PopupSkin CUIAppSelect::Skin() const
{
    return PopupSkin{kSkinFile, AppSelectSkinRules(), L"CUIAppSelect::OnCreate", L"no picker"};
}

const SIZE* CUIAppSelect::InitialSize()
{
    // The picker covers the work area, whatever size its skin names.
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &m_rcWork, 0);
    // Held in a member because the caller gets its address. OnSkinBuilt and SetupBackground read
    // m_rcWork again, so this has to run before them.
    m_szWork = SIZE{m_rcWork.right - m_rcWork.left, m_rcWork.bottom - m_rcWork.top};
    return &m_szWork;
}

void CUIAppSelect::OnSkinBuilt(const std::vector<CControlUI*>& found)
{
    // The controls are taken by position, so the order of found must stay background, label,
    // button.
    m_pBackground = found[0];
    m_pTipsLabel = static_cast<CLabelUI*>(found[1]->GetInterface(L"Label"));
    m_pHoverBtn = static_cast<CButtonUI*>(found[2]->GetInterface(L"Button"));
    SetupBackground();
    EnumerateWindows();

    ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_rcWork.left, m_rcWork.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetForegroundWindow(m_hWnd);
    ::BringWindowToTop(m_hWnd);
}

void CUIAppSelect::SetupBackground()
{
    const int width = m_rcWork.right - m_rcWork.left;
    const int height = m_rcWork.bottom - m_rcWork.top;
    m_pBackground->SetFixedWidth(width);
    m_pBackground->SetFixedHeight(height);
    m_pTipsLabel->SetFont(kTipsFont);
    m_pTipsLabel->SetText(g_strAppSelectHint);
    // Centred at the top edge: in a work area 1920 wide, x is (1920 - 300) / 2 = 810.
    const SIZE xy = {(width - kTipsWidth) / 2, 0};
    m_pTipsLabel->SetFixedXY(xy);
    m_pTipsLabel->SetFixedWidth(kTipsWidth);
    m_pTipsLabel->SetFixedHeight(kTipsHeight);
}

void CUIAppSelect::EnumerateWindows()
{
    // Top of the z-order first. The picker is not shown yet, so it is never
    // among them.
    for (HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        if (!IsEligible(hWnd)) continue;
        AppWindowInfo* info = new (std::nothrow) AppWindowInfo();
        // A failed allocation costs this one window, not the rest of the list.
        if (!info) continue;
        info->hWnd = hWnd;
        ::GetWindowRect(hWnd, &info->rcWindow);
        SaveWindowSnapshot(*info);
        // The list owns the record only if Add stored it.
        if (!m_windows.Add(info)) delete info;
    }
}

void CUIAppSelect::SaveWindowSnapshot(AppWindowInfo& info)
{
    std::wstring title;
    const int length = ::GetWindowTextLengthW(info.hWnd);
    if (length > 0) {
        std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
        const int read = ::GetWindowTextW(info.hWnd, buffer.data(), length + 1);
        // The size comes from read, since the length reported before can exceed the text actually
        // copied.
        if (read > 0) title.assign(buffer.data(), static_cast<size_t>(read));
    }
    // An empty path means no picture: a window whose snapshot fails stays in the list and can
    // still be chosen.
    info.szSnapshotPath[0] = L'\0';
    const std::wstring path = SnapshotPathFor(m_strSnapshotFolder, title);
    // MAX_PATH is 260, so at most 259 characters pass and the NUL, which copy does not add, lands
    // at index 259 or earlier.
    if (path.empty() || path.size() >= MAX_PATH) return;
    if (!WriteWindowSnapshot(info.rcWindow, path)) return;
    path.copy(info.szSnapshotPath, path.size());
    info.szSnapshotPath[path.size()] = L'\0';
}

AppWindowInfo* CUIAppSelect::WindowUnderCursor()
{
    POINT pt;
    if (!::GetCursorPos(&pt)) return nullptr;
    // The list runs from the top of the z-order, so the first hit is the topmost window. The
    // rectangles date from the picker's creation; a window moved since is still found at its old
    // place.
    for (int i = 0; i < m_windows.GetSize(); ++i) {
        AppWindowInfo* info = static_cast<AppWindowInfo*>(m_windows.GetAt(i));
        if (Contains(info->rcWindow, pt)) return info;
    }
    return nullptr;
}

LRESULT CUIAppSelect::OnMouseMove(UINT, WPARAM, LPARAM, bool&)
{
    if (!m_pHoverBtn) return 0;
    const AppWindowInfo* info = WindowUnderCursor();
    // Away from the listed windows the highlight stays where it was.
    if (!info) return 0;
    const RECT& rc = info->rcWindow;
    // rc is in screen coordinates, the button in the picker's client coordinates. With the client
    // origin at (0, 40), a window at (100, 140) gets its button at (100, 100).
    RECT pos = rc;
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&pos), 2);
    m_pHoverBtn->SetFixedWidth(rc.right - rc.left);
    m_pHoverBtn->SetFixedHeight(rc.bottom - rc.top);
    m_pHoverBtn->SetFixedXY(SIZE{pos.left, pos.top});
    m_pHoverBtn->SetPos(pos);
    CUIString image;
    if (info->szSnapshotPath[0]) image.Format(L"file='%s'", info->szSnapshotPath);
    m_pHoverBtn->SetBkImage(image);
    m_pHoverBtn->SetVisible(true);
    m_pHoverBtn->Invalidate();
    return 0;
}

void CUIAppSelect::Notify(TNotifyMsg& msg)
{
    if (!(msg.sType == L"click") || !m_pHoverBtn || msg.pSender != m_pHoverBtn) return;
    // The cursor position is looked up again at the click, and a click that meets no listed window
    // does nothing.
    const AppWindowInfo* info = WindowUnderCursor();
    if (!info) return;
    const HWND chosen = info->hWnd;
    // Set before the notification, so that a focus loss while the handler runs makes Cancel return
    // at once and no "appcancel" follows the choice.
    m_bClosing = TRUE;
    // The main window's handler may end the picker's window.
    CDispatchGuard guard(&m_manager);
    m_pParentManager->SendNotify(nullptr, L"appselected", 0, reinterpret_cast<LPARAM>(chosen), false);
    if (guard.ManagerGone()) return;
    PostClose();
}

void CUIAppSelect::Cancel()
{
    // Escape and the focus loss that comes with closing would otherwise each send an "appcancel".
    if (m_bClosing) return;
    m_bClosing = TRUE;
    CDispatchGuard guard(&m_manager);
    m_pParentManager->SendNotify(nullptr, L"appcancel", 0, 0, false);
    // With the manager gone this object may be gone too, so no member may be touched any more.
    if (guard.ManagerGone()) return;
    PostClose();
}

LRESULT CUIAppSelect::OnKillFocus(UINT, WPARAM wParam, LPARAM, bool&)
{
    // wParam is the window that receives the focus, or null; anything but the picker itself counts
    // as leaving it.
    if (reinterpret_cast<HWND>(wParam) != m_hWnd) Cancel();
    return 0;
}

LRESULT CUIAppSelect::OnKeyDown(UINT, WPARAM wParam, LPARAM, bool&)
{
    if (wParam == VK_ESCAPE) Cancel();
    return 0;
}

void CUIAppSelect::PostClose()
{
    // Posted, not sent, so the close is handled after the present handler has returned and not
    // inside it.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 1, 0);
}

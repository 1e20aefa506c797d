// CUINotify: the notice window.
#include "UINotify.h"

#include "Controls/ButtonUI.h"
#include "Controls/LabelUI.h"
#include "Core/ControlUI.h"
#include "Core/DispatchGuard.h"
#include "Core/NcHitTest.h"
#include "Log.h"
#include "Probe/SkinProbeSource.h"
#include "UI/PopupSkin.h"
#include "UI/UIResource.h"
#include "UI/UITexts.h"

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

const wchar_t kSkinFile[] = L"NotifyWnd.xml";
const int kTitleFont = 0;
const int kTextFont = 1;

CLabelUI* Label(CPaintManagerUI& manager, const wchar_t* name)
{
    CControlUI* control = manager.FindControl(name);
    return control ? static_cast<CLabelUI*>(control->GetInterface(L"Label")) : nullptr;
}

CButtonUI* Button(CPaintManagerUI& manager, const wchar_t* name)
{
    CControlUI* control = manager.FindControl(name);
    return control ? static_cast<CButtonUI*>(control->GetInterface(L"Button")) : nullptr;
}

void SetLabel(CPaintManagerUI& manager, const wchar_t* name, const CUIString& text, int font)
{
    CLabelUI* label = Label(manager, name);
    label->SetText(text);
    label->SetFont(font);
}

void SetImages(CButtonUI* button, const CUIString& normal, const CUIString& hot, const CUIString& pushed)
{
    button->SetNormalImage(normal);
    button->SetHotImage(hot);
    button->SetPushedImage(pushed);
    button->Invalidate();
}

} // namespace

CUINotify::CUINotify(CSkinProbeSource* probe) : CSkinPopup(kSkinFile, probe) {}

CUINotify::~CUINotify() = default;

void CUINotify::Init(CPaintManagerUI* parentManager, int type, const CUIString& text)
{
    if (!parentManager) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        LogW(2, g_strModuleName, __FILE__, __LINE__, 0, L"[Init] Parameter is invalid!");
        return;
    }
    m_pParentManager = parentManager;
    m_uAutoCloseMs = 0;
    m_nType = type;
    m_bCentre = TRUE;
    m_strText = text;

    // From here on the object may be deleted by its window's last message;
    // this function then reads only its own locals.
    bool closed = false;
    m_pClosed = &closed;
    const HWND hWnd = Create(parentManager->GetPaintWindow(), nullptr, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    if (!hWnd) {
        // Whether or not a window was begun, its final message has not run
        // (it waits while Create is on the stack, and this object's end
        // withdraws it): the object is deleted here.
        LogW(3, g_strModuleName, __FILE__, __LINE__, 1, L"CUINotify::Init create window failed.");
        delete this;
        return;
    }
    if (m_bBroken) {
        ::DestroyWindow(hWnd);
        return;
    }
    ShowOverOwner(hWnd);
    RunModalLoop(closed, parentManager->GetPaintWindow());
    // The loop ended on a quit message while the notice was open: the
    // program is ending, and the notice goes with it.
    if (!closed && ::IsWindow(hWnd)) ::DestroyWindow(hWnd);
}

bool CUINotify::IsInputFor(const MSG& msg, HWND owner)
{
    const UINT m = msg.message;
    const bool input = (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK) ||
                       (m >= WM_KEYFIRST && m <= WM_KEYLAST);
    return input && owner && msg.hwnd && (msg.hwnd == owner || ::IsChild(owner, msg.hwnd));
}

void CUINotify::RunModalLoop(const bool& closed, HWND owner)
{
    MSG msg;
    while (!closed) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) return;
        if (got == 0) {
            // Not ours: the loop outside must see it, or the program would
            // never end.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // Modal: the main window keeps painting and running its timers, but
        // the user's clicks and keys on it are dropped until the notice is
        // answered (else a second check, a cast or a page change could start
        // under it). The window is not disabled: the tray icon's messages
        // still reach it, so its menu can still quit the program.
        if (IsInputFor(msg, owner)) continue;
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

bool CUINotify::HandlePopupMessage(UINT uMsg, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (uMsg != WM_TIMER) return false;
    if (m_uAutoCloseTimerId != 0 && wParam == m_uAutoCloseTimerId) {
        ::KillTimer(m_hWnd, m_uAutoCloseTimerId);
        PostClose();
    }
    result = 0;
    return true;
}

PopupSkin CUINotify::Skin() const
{
    return PopupSkin{kSkinFile, NotifyWndSkinRules(), L"CUINotify::OnCreate", L"no notice"};
}

void CUINotify::OnSkinBuilt(const std::vector<CControlUI*>&)
{
    FindControls();
    AdjustPosition(m_bCentre);
}

void CUINotify::FindControls()
{
    m_pConfirmLayout = m_manager.FindControl(L"notifyconfirmlayout");
    m_pOkLayout = m_manager.FindControl(L"notifyoklayout");
    m_pUpdateLayout = m_manager.FindControl(L"notifyupdatelayout");
    m_pUpdateSlider = m_manager.FindControl(L"notifyupdateslider");
    m_pCloseBtn = Button(m_manager, L"notifyclosebtn");
    m_pCancelBtn = Button(m_manager, L"notifycancelbtn");
    m_pConfirmBtn = Button(m_manager, L"notifyconfirmbtn");
    m_pOkBtn = Button(m_manager, L"notifyokbtn");
    m_pUpdateBtn = Button(m_manager, L"notifyupdatebtn");

    for (const wchar_t* logo : {L"notifyconfirmlogolabel", L"notifyoklogolabel"}) {
        CLabelUI* label = Label(m_manager, logo);
        label->SetBkImage(g_strResNotifyLogo);
        label->Invalidate();
    }
    SetImages(m_pCloseBtn, g_strResCloseBtnNormal, g_strResCloseBtnHot, g_strResCloseBtnPushed);
    SetImages(m_pCancelBtn, g_strResWarningCancelBtnNormal, g_strResWarningCancelBtnHot,
              g_strResWarningCancelBtnPushed);
    for (CButtonUI* button : {m_pConfirmBtn, m_pOkBtn, m_pUpdateBtn}) {
        SetImages(button, g_strResWarningConfirmBtnNormal, g_strResWarningConfirmBtnHot,
                  g_strResWarningConfirmBtnPushed);
    }

    SetNotifyTexts();
    if (m_uAutoCloseMs != 0) ::SetTimer(m_hWnd, m_uAutoCloseTimerId, m_uAutoCloseMs, nullptr);
}

void CUINotify::SetNotifyTexts()
{
    switch (m_nType) {
    case kTypeMessage:
        SetLabel(m_manager, L"notifytitlelabel", g_strNotifyTitle, kTitleFont);
        ShowLayout(1);
        SetLabel(m_manager, L"notifyoktextlabel", m_strText, kTextFont);
        m_pOkBtn->SetText(g_strNotifyViewLog);
        m_pOkBtn->SetFont(kTextFont);
        break;
    case kTypeNoUpdate:
        SetLabel(m_manager, L"notifytitlelabel", g_strUpdateTitle, kTitleFont);
        ShowLayout(1);
        SetLabel(m_manager, L"notifyoktextlabel", g_strNoNewUpdate, kTextFont);
        m_pOkBtn->SetText(g_strNotifyConfirm);
        m_pOkBtn->SetFont(kTextFont);
        break;
    case kTypeUpdate:
        SetLabel(m_manager, L"notifytitlelabel", g_strUpdateTitle, kTitleFont);
        ShowLayout(0);
        SetLabel(m_manager, L"notifyconfirmtextlabel", m_strText, kTextFont);
        m_pCancelBtn->SetText(g_strUpdateLater);
        m_pCancelBtn->SetFont(kTextFont);
        m_pConfirmBtn->SetText(g_strConfirmUpdate);
        m_pConfirmBtn->SetFont(kTextFont);
        break;
    case kTypeDownloading:
        SetLabel(m_manager, L"notifytitlelabel", g_strUpdateTitle, kTitleFont);
        ShowLayout(2);
        SetLabel(m_manager, L"notifyupdatetextlabel", g_strDownloadingUpdate, kTextFont);
        m_pUpdateBtn->SetText(g_strCancel);
        m_pUpdateBtn->SetFont(kTextFont);
        break;
    default: break;
    }
    LogW(1, g_strModuleName, __FILE__, __LINE__, 0, L"Show notify.[Type: %d]", m_nType);
}

void CUINotify::ShowLayout(int index)
{
    m_pConfirmLayout->SetVisible(false);
    m_pOkLayout->SetVisible(false);
    m_pUpdateLayout->SetVisible(false);
    switch (index) {
    case 0: m_pConfirmLayout->SetVisible(true); break;
    case 1: m_pOkLayout->SetVisible(true); break;
    case 2: m_pUpdateLayout->SetVisible(true); break;
    default: break;
    }
}

void CUINotify::AdjustPosition(BOOL centre)
{
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int workW = work.right - work.left;
    const int workH = work.bottom - work.top;
    int left = workW - w;
    int top = workH - h;
    if (centre) {
        left = workW / 2 - w / 2;
        top = workH / 2 - h / 2;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ::BringWindowToTop(m_hWnd);
}

LRESULT CUINotify::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&)
{
    // Its sizing borders, and a caption whose left and top edges are not
    // part of it, where only buttons take clicks.
    static const TNcHitRules kRules = {true, false, TakesButtonClick};
    return NcHitTest(m_manager, lParam, kRules);
}

void CUINotify::Notify(TNotifyMsg& msg)
{
    if (msg.sType == L"click") {
        // The main window's handlers run inside OnClick and may end the
        // notice's window (and the object with it).
        CDispatchGuard guard(&m_manager);
        OnClick(msg);
        if (guard.ManagerGone()) return;
        PostClose();
    }
}

void CUINotify::OnClick(TNotifyMsg& msg)
{
    CControlUI* sender = msg.pSender;
    if (!sender) return;
    if (sender == m_pCloseBtn && m_nType == kTypeDownloading) {
        m_pParentManager->SendNotify(nullptr, L"cancelupdate", 0, 0, false);
    } else if (sender == m_pOkBtn && m_nType == kTypeMessage) {
        HWND top = m_hWnd;
        while (HWND owner = ::GetParent(top)) top = owner;
        ::ShowWindow(top, SW_SHOWNORMAL);
    } else if (sender == m_pConfirmBtn && m_nType == kTypeUpdate) {
        m_pParentManager->SendNotify(nullptr, L"startupdate", 0, 0, false);
    } else if (sender == m_pUpdateBtn && m_nType == kTypeDownloading) {
        m_pParentManager->SendNotify(nullptr, L"cancelupdate", 0, 0, false);
    }
}

void CUINotify::PostClose()
{
    if (m_hWnd && ::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 1, 0);
}

void CUINotify::OnWindowGone()
{
    if (m_pClosed) *m_pClosed = true;
}

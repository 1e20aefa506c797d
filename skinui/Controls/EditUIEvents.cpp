// CEditUI: events. The native window opens when the edit gains the focus
// and closes when it loses the keyboard focus; the input check runs once per
// editing session; timers poll the text and take the focus back after a
// rejected text; hot-key mode turns key presses into the text.
#include "Controls/EditUI.h"

#include "Controls/EditWnd.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"
#include "PatternT.h"

namespace SkinUI {

namespace {

// MapKeyState's bit for the Alt key.
const WORD kKeyStateAlt = 32;

// The edit that is taking the focus back after a rejected text, while it
// does so. A focus loss it causes in another edit is not that edit's user
// leaving it, and is not checked. Handlers run on the thread that dispatched
// them, so one per thread.
thread_local CEditUI* t_retaking = nullptr;

struct TKeyName {
    UINT first;
    UINT last;
    const wchar_t* const* names;
};

const wchar_t* const kNumpadAndFunctionKeys[] = {
    L"Num 0", L"Num 1", L"Num 2", L"Num 3", L"Num 4", L"Num 5", L"Num 6", L"Num 7", L"Num 8", L"Num 9",
    L"Num *", L"Num +", L"Num Enter", L"Num -", L"Num .", L"Num /", L"F1", L"F2", L"F3", L"F4",
    L"F5", L"F6", L"F7", L"F8", L"F9", L"F10", L"F11", L"F12", L"F13", L"F14",
    L"F15", L"F16", L"F17", L"F18", L"F19", L"F20", L"F21", L"F22", L"F23", L"F24"};
const wchar_t* const kNavigationKeys[] = {L"Page Up", L"Page Down", L"End",      L"Home",     L"Left",
                                          L"Up",      L"Right",     L"Down",     L"Select",   L"Print",
                                          L"Execute", L"Snapshot",  L"Insert",   L"Delete",   L"Help"};
const wchar_t* const kPunctuationKeys[] = {L";", L"=", L",", L"-", L".", L"/", L"`"};
const wchar_t* const kBracketKeys[] = {L"[", L"\\", L"]", L"'"};

const TKeyName kKeyNames[] = {
    {0x60, 0x87, kNumpadAndFunctionKeys},
    {0x21, 0x2F, kNavigationKeys},
    {0xBA, 0xC0, kPunctuationKeys},
    {0xDB, 0xDE, kBracketKeys},
};

const wchar_t* KeyName(UINT vk)
{
    for (const TKeyName& range : kKeyNames)
        if (vk >= range.first && vk <= range.last) return range.names[vk - range.first];
    return nullptr;
}

TControlEvent MakeEvent(int type, CControlUI* sender, CPaintManagerUI* manager)
{
    TControlEvent event = {};
    event.Type = type;
    event.pSender = sender;
    event.dwTimestamp = GetTickCount();
    if (manager) event.ptMouse = manager->GetMousePos();
    return event;
}

} // namespace

void CEditUI::DoEvent(TControlEvent& event)
{
    const int type = event.Type;
    if (!IsMouseEnabled() && type >= UIEVT_MOUSE_FIRST && type <= UIEVT_MOUSE_LAST) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CLabelUI::DoEvent(event);
        return;
    }
    if (m_bHotKey && (type == UIEVT_KEYDOWN || type == UIEVT_KEYUP)) {
        if (type == UIEVT_KEYDOWN)
            ShowHotKey(event);
        else
            ShowHotKeyModifiers(event);
        return;
    }
    if ((type == UIEVT_MOUSEENTER || type == UIEVT_MOUSELEAVE) && m_pParent) {
        CDispatchGuard guard(m_pManager, this);
        m_pParent->DoEvent(event);
        if (guard.AnyGone()) return;
    }
    if (type == UIEVT_TIMER && event.pSender == this) {
        if (event.wParam == kRetakeFocusTimerId) {
            RetakeFocus();
            return;
        }
        if (m_pWindow) {
            PollText();
            return;
        }
    }
    if (type == UIEVT_SETCURSOR && IsEnabled()) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
        return;
    }
    if (type == UIEVT_WINDOWSIZE && m_pWindow && m_pManager) {
        CDispatchGuard guard(m_pManager, this);
        m_pManager->SetFocusNeeded(this);
        if (guard.AnyGone()) return;
    }
    if (type == UIEVT_SCROLLWHEEL && m_pWindow) return;
    if (type == UIEVT_SETFOCUS && IsEnabled()) {
        if (m_pWindow) return;
        CDispatchGuard guard(m_pManager, this);
        OpenNativeWindow();
        if (guard.AnyGone()) return;
    }
    // An edit disabled while its native window was open still checks what
    // was typed in it before.
    if (type == UIEVT_KILLFOCUS && (IsEnabled() || m_bCheckPending)) {
        OnFocusLost();
        return;
    }
    if (type == UIEVT_KEYDOWN && m_pWindow && (event.wKeyState & MK_CONTROL) && event.chKey == L'A') {
        const int length = ShownText().GetLength();
        SetSel(0, length == 0 ? 1 : length);
    }
    if ((type == UIEVT_BUTTONDOWN || type == UIEVT_DBLCLICK || type == UIEVT_RBUTTONDOWN) && IsEnabled()) {
        // The native window takes the mouse from here.
        if (m_pManager) m_pManager->ReleaseMouseCapture();
        if (IsFocused() && !m_pWindow && m_pManager) {
            CDispatchGuard guard(m_pManager, this);
            TControlEvent focus = MakeEvent(UIEVT_SETFOCUS, this, m_pManager);
            DoEvent(focus);
            if (guard.AnyGone()) return;
            m_pManager->SendNotify(this, L"setfocus");
        }
        return;
    }
    if (type == UIEVT_MOUSEMOVE || type == UIEVT_BUTTONUP || type == UIEVT_CONTEXTMENU) return;
    if (type == UIEVT_MOUSEENTER && IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
        return;
    }
    if (type == UIEVT_MOUSELEAVE && IsEnabled()) {
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        return;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::OpenNativeWindow()
{
    if (!m_pManager) return;
    CEditWnd* window = new CEditWnd;
    m_pWindow = window;
    // A new editing session: the next focus loss checks the text.
    m_bCheckPending = true;
    CDispatchGuard guard(m_pManager, this);
    const bool open = window->Init(this);
    if (guard.AnyGone()) return;
    if (!open) {
        // Init has let go of the window object.
        if (m_pWindow == window) m_pWindow = nullptr;
        return;
    }
    // The caret goes to the end of the text.
    const int length = m_sText.GetLength();
    const int caret = length == 0 ? 1 : length;
    ::SendMessageW(window->GetHWND(), EM_SETSEL, caret, caret);
    Invalidate();
}

void CEditUI::OnFocusLost()
{
    // The focus flag follows the paint manager: the native window losing the
    // keyboard (another program came to the front, say) leaves the edit the
    // focused control, whose next click reopens the window.
    if (m_pManager && m_pManager->GetFocus() != this) m_bFocused = false;
    // Nor is the keyboard going to no window at all the user leaving the
    // edit: the check waits until the focus moves on. Checked here, such a
    // loss would show the tip again for a text just put back when Wine
    // deactivates the window as the tip's message box goes, which it may do
    // after the edit has taken the focus back.
    if (m_bCheckPending && m_pManager && m_pManager->GetFocus() == this && KeyboardLeftWindow()) {
        Hold(true);
        Invalidate();
        return;
    }
    const bool check = m_bCheckPending;
    m_bCheckPending = false;
    Hold(false);
    if (check && m_pRegular && (t_retaking == nullptr || t_retaking == this)) {
        CDispatchGuard guard(m_pManager, this);
        const bool matched = MatchRegular();
        if (guard.AnyGone()) return;
        if (m_pManager) m_pManager->SendNotify(this, L"OnEditRegex", matched ? 6 : 7);
        if (guard.AnyGone()) return;
        // The focus comes back once the present focus change is over: taken
        // back from inside it, the change would take it away again.
        if (!matched && m_pManager) m_pManager->SetTimer(this, kRetakeFocusTimerId, USER_TIMER_MINIMUM);
    }
    Invalidate();
}

CUIString CEditUI::GetText() const
{
    if (m_bSessionHeld) {
        CDispatchGuard guard(m_pManager, const_cast<CEditUI*>(this));
        const_cast<CEditUI*>(this)->RunHeldCheck();
        if (guard.ControlGone()) return CUIString();
    }
    return ShownText();
}

void CEditUI::Hold(bool held)
{
    // An edit that ended joins no table of its manager again.
    if (held == m_bSessionHeld || (held && IsDestroyed())) return;
    m_bSessionHeld = held;
    if (!m_pManager) return;
    if (held)
        m_pManager->AddMessageFilter(&m_heldFilter);
    else
        m_pManager->RemoveMessageFilter(&m_heldFilter);
}

LRESULT CEditUI::CHeldCheckFilter::MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&)
{
    if (uMsg == WM_DESTROY) m_pEdit->RunHeldCheck();
    return 0;
}

void CEditUI::RunHeldCheck()
{
    if (!m_bSessionHeld) return;
    Hold(false);
    m_bCheckPending = false;
    if (!m_pRegular || !m_pManager) return;
    CDispatchGuard guard(m_pManager, this);
    const bool matched = MatchRegular();
    if (guard.AnyGone()) return;
    m_pManager->SendNotify(this, L"OnEditRegex", matched ? 6 : 7);
    if (guard.AnyGone()) return;
    Invalidate();
}

bool CEditUI::KeyboardLeftWindow() const
{
    // Only a loss to no window at all: a user switching to another program
    // brings that program's window to the front, and leaves the edit.
    HWND front = ::GetForegroundWindow();
    return m_pManager && m_pManager->GetPaintWindow() && (front == nullptr || front == ::GetDesktopWindow());
}

void CEditUI::RetakeFocus()
{
    if (!m_pManager) return;
    m_pManager->KillTimer(this, kRetakeFocusTimerId);
    CPaintManagerUI* manager = m_pManager;
    CDispatchGuard guard(manager, this);
    // Marked before the tip's message box shows: the box takes the focus
    // from whichever edit holds it, and that loss is not its user leaving.
    struct TRetaking {
        CEditUI* outer;
        explicit TRetaking(CEditUI* edit) : outer(t_retaking) { t_retaking = edit; }
        ~TRetaking() { t_retaking = outer; }
    } retaking(this);
    if (!m_sRegularTip.IsEmpty()) {
        ::MessageBoxW(manager->GetPaintWindow(), m_sRegularTip, nullptr, MB_OK);
        if (guard.AnyGone()) return;
    }
    if (!IsVisible() || !IsEnabled()) return;
    if (manager->GetFocus() != this) {
        manager->SetFocus(this);
    } else if (!m_pWindow) {
        TControlEvent focus = MakeEvent(UIEVT_SETFOCUS, this, manager);
        DoEvent(focus);
    }
}

void CEditUI::PollText()
{
    const CUIString text = ShownText();
    if (text == m_sLastPolledText) return;
    m_sLastPolledText = text;
    if (m_pManager) m_pManager->SendNotify(this, L"OnEditTimer");
}

void CEditUI::OnNativeSetFocus()
{
    if (!m_sTipMarker.IsEmpty() && m_sText == m_sTipValue) {
        CDispatchGuard guard(m_pManager, this);
        SetText(L"");
        if (guard.AnyGone()) return;
    }
    // A rejected text goes back to this one, with or without a placeholder;
    // a session held while the keyboard was elsewhere keeps its own.
    if (!m_bSessionHeld) m_sFocusText = m_sText;
    Hold(false);
    if (m_bEnableTimer && m_pManager) {
        m_pManager->KillTimer(this, kTextPollTimerId);
        m_pManager->SetTimer(this, kTextPollTimerId, m_uTimerDelay);
    }
    if (!m_sTipMarker.IsEmpty() && m_pWindow && m_pWindow->HasWindow()) {
        HWND root = ::GetAncestor(m_pWindow->GetHWND(), GA_ROOT);
        if (root && ::GetForegroundWindow() != root) ::SetForegroundWindow(root);
    }
}

void CEditUI::OnNativeKillFocus()
{
    CDispatchGuard guard(m_pManager, this);
    if (m_bHotKey && !m_bHotKeyComplete) {
        m_aHotKeyParts.Empty();
        SetText(L"");
        if (guard.AnyGone()) return;
    }
    if (m_sText.IsEmpty() && !m_sTipMarker.IsEmpty()) {
        SetText(m_sTipValue);
        if (guard.AnyGone()) return;
    }
    if (m_pManager) m_pManager->KillControlTimers(this);
}

void CEditUI::AppendModifiers(WORD keyState, CUIString& text)
{
    const struct {
        WORD bit;
        const wchar_t* name;
    } modifiers[] = {{MK_CONTROL, L"CTRL + "}, {MK_SHIFT, L"SHIFT + "}, {kKeyStateAlt, L"ALT + "}};
    for (const auto& modifier : modifiers) {
        if ((keyState & modifier.bit) == 0) continue;
        text += modifier.name;
        const UINT part = modifier.bit;
        m_aHotKeyParts.Add(&part);
        m_bHotKeyComplete = false;
    }
}

void CEditUI::ShowHotKey(const TControlEvent& event)
{
    CUIString text;
    m_aHotKeyParts.Empty();
    AppendModifiers(event.wKeyState, text);
    const UINT vk = static_cast<UINT>(event.chKey);
    const wchar_t* name = KeyName(vk);
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        text += static_cast<wchar_t>(vk);
    } else if (name) {
        text += name;
    }
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || name) {
        m_aHotKeyParts.Add(&vk);
        m_bHotKeyComplete = true;
    }
    SetText(text);
}

void CEditUI::ShowHotKeyModifiers(const TControlEvent& event)
{
    if (m_bHotKeyComplete) return;
    CUIString text;
    m_aHotKeyParts.Empty();
    AppendModifiers(event.wKeyState, text);
    SetText(text);
}

} // namespace SkinUI

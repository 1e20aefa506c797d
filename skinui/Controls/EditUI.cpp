#include "Controls/EditUI.h"

#include <stdlib.h>

#include "Controls/ControlAttributeReaders.h"
#include "Controls/EditWnd.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"
#include "EcmaScriptSyntax.h"
#include "Log.h"
#include "PatternT.h"

#define EDIT_LOG(level, ...) LogW((level), L"Pondra", __FILE__, __LINE__, 0, __VA_ARGS__)

namespace SkinUI {

const wchar_t CEditUI::kTipMarker[] = L"__IsTipValue__";

CEditUI::CEditUI()
    : m_uTimerDelay(0), m_pWindow(nullptr), m_bEnableTimer(false), m_iMaxChar(-1), m_bReadOnly(false),
      m_bPasswordMode(false), m_bHotKey(false), m_bHotKeyComplete(true), m_cPasswordChar(L'*'), m_uButtonState(0),
      m_dwTipValueColor(0xFFBAC0C5), m_dwNativeBkColor(0xFFFFFFFF), m_iTipValueFont(-1), m_uExtraStyle(0),
      m_aHotKeyParts(sizeof(UINT)), m_bCheckPending(false), m_bSessionHeld(false),
      m_heldFilter(this)
{
    SetBorderSize(1);
    SetBorderColor(0xFFBAC0C5);
    SetTextPadding(RECT{4, 3, 4, 3});
    SetBkColor(0xFFFFFFFF);
}

CEditUI::~CEditUI() { TeardownBeforeDelete(); }

void CEditUI::Teardown()
{
    // Removed while its session is held: the check runs before it goes (its
    // handler may destroy the window; the edit still ends in full). Not
    // while the manager takes the whole tree down: the window has gone
    // already (its WM_DESTROY ran the check).
    if (m_bSessionHeld && m_pManager && m_pManager->GetRoot()) RunHeldCheck();
    Hold(false);
    // The native window goes first, and never reaches back into this edit:
    // it is told that its owner is gone before it is destroyed.
    if (CEditWnd* window = m_pWindow) {
        m_pWindow = nullptr;
        window->DetachOwner();
        if (window->HasWindow()) ::DestroyWindow(window->GetHWND());
    }
    CLabelUI::Teardown();
}

CControlUI* CEditUI::CreateControl() { return new CEditUI; }

void* CEditUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"Edit") == 0) return this;
    return CLabelUI::GetInterface(name);
}

UINT CEditUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_TABSTOP | UIFLAG_SETCURSOR : 0; }

HWND CEditUI::GetNativeEditHWND() const
{
    return m_pWindow && m_pWindow->HasWindow() ? m_pWindow->GetHWND() : nullptr;
}

void CEditUI::SetText(const wchar_t* text)
{
    m_sText = text;
    if (m_pWindow && m_pWindow->HasWindow()) {
        // The window reports the change ("textchanged"), and that handler
        // may destroy this edit.
        CDispatchGuard guard(m_pManager, this);
        ::SetWindowTextW(m_pWindow->GetHWND(), m_sText);
        if (guard.AnyGone()) return;
    }
    Invalidate();
}

void CEditUI::SetPos(RECT rc)
{
    CLabelUI::SetPos(rc);
    if (m_pWindow && m_pWindow->HasWindow()) {
        const RECT edit = m_pWindow->CalcEditRect();
        ::SetWindowPos(m_pWindow->GetHWND(), nullptr, edit.left, edit.top, edit.right - edit.left,
                       edit.bottom - edit.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CEditUI::SetVisible(bool visible)
{
    CDispatchGuard guard(m_pManager, this);
    CLabelUI::SetVisible(visible);
    if (guard.AnyGone()) return;
    if (!IsVisible() && m_pWindow && m_pManager) m_pManager->SetFocus(nullptr);
}

void CEditUI::SetInternVisible(bool visible)
{
    if (!visible && m_pWindow && m_pManager) m_pManager->SetFocus(nullptr);
}

void CEditUI::SetEnabled(bool enabled)
{
    SetAndInvalidate(m_bEnabled, enabled);
    if (!enabled) m_uButtonState = 0;
    // An open native window follows at once: a disabled edit must not go on
    // taking keys. Disabling it takes its keyboard focus away, which closes
    // it and checks what was typed so far; that may run handlers which
    // destroy this edit.
    HWND hWnd = GetNativeEditHWND();
    if (!hWnd) return;
    CDispatchGuard guard(m_pManager, this);
    ::EnableWindow(hWnd, enabled ? TRUE : FALSE);
    if (guard.AnyGone() || enabled) return;
    // A system that leaves the focus on a window it disables: taken here.
    if (::GetFocus() == hWnd && m_pManager) ::SetFocus(m_pManager->GetPaintWindow());
}

SIZE CEditUI::EstimateSize(SIZE)
{
    if (m_cyFixed != 0) return SIZE{m_cxFixed, m_cyFixed};
    const int fontHeight = m_pManager ? m_pManager->GetFontInfo(m_iFont)->tm.tmHeight : 0;
    return SIZE{m_cxFixed, fontHeight + 6};
}

void CEditUI::SetMaxChar(int maxChar)
{
    m_iMaxChar = maxChar;
    if (HWND hWnd = GetNativeEditHWND())
        ::SendMessageW(hWnd, EM_LIMITTEXT, static_cast<WPARAM>(static_cast<UINT>(m_iMaxChar)), 0);
}

void CEditUI::SetReadOnly(bool readOnly)
{
    readOnly = m_bHotKey || readOnly;
    if (m_bReadOnly == readOnly) return;
    m_bReadOnly = readOnly;
    if (HWND hWnd = GetNativeEditHWND()) ::SendMessageW(hWnd, EM_SETREADONLY, m_bReadOnly ? TRUE : FALSE, 0);
    Invalidate();
}

void CEditUI::SetPasswordMode(bool password) { SetAndInvalidate(m_bPasswordMode, password); }

void CEditUI::SetPasswordChar(wchar_t ch)
{
    if (m_cPasswordChar == ch) return;
    m_cPasswordChar = ch;
    if (HWND hWnd = GetNativeEditHWND()) ::SendMessageW(hWnd, EM_SETPASSWORDCHAR, m_cPasswordChar, 0);
    Invalidate();
}

void CEditUI::SetNumberOnly(bool numberOnly)
{
    if (numberOnly)
        m_uExtraStyle |= ES_NUMBER;
    else
        m_uExtraStyle &= ~static_cast<UINT>(ES_NUMBER);
}

void CEditUI::SetHotKeyMode(bool hotKey)
{
    if (m_bHotKey == hotKey) return;
    m_bHotKey = hotKey;
    if (!m_bReadOnly) {
        m_bReadOnly = true;
        if (HWND hWnd = GetNativeEditHWND()) ::SendMessageW(hWnd, EM_SETREADONLY, TRUE, 0);
    }
    Invalidate();
}

UINT CEditUI::GetHotKeyPart(int index) const
{
    const void* part = m_aHotKeyParts.GetAt(index);
    return part ? *static_cast<const UINT*>(part) : 0;
}

void CEditUI::SetSel(long start, long end)
{
    if (HWND hWnd = GetNativeEditHWND()) ::SendMessageW(hWnd, EM_SETSEL, static_cast<WPARAM>(start), end);
}

void CEditUI::SetTipValue(const wchar_t* text)
{
    m_sTipValue = text;
    m_sTipMarker = kTipMarker;
    m_sTipMarker += m_sTipValue;
}

bool CEditUI::IsShowingTip() const { return !m_sTipMarker.IsEmpty() && m_sText == m_sTipValue; }

void CEditUI::SetTimerDelay(UINT ms)
{
    m_uTimerDelay = ms;
    if (!m_bEnableTimer || !m_pManager) return;
    m_pManager->KillControlTimers(this);
    // Refused while the edit is not in the window's tree: DoInit arms it.
    m_pManager->SetTimer(this, kTextPollTimerId, m_uTimerDelay);
}

void CEditUI::DoInit()
{
    if (m_bEnableTimer && m_uTimerDelay > 0 && m_pManager) m_pManager->SetTimer(this, kTextPollTimerId, m_uTimerDelay);
}

void CEditUI::LeaveManager(CPaintManagerUI* manager)
{
    Hold(false);
    CLabelUI::LeaveManager(manager);
}

void CEditUI::SetRegularCheck(const wchar_t* pattern)
{
    m_sRegular = pattern;
    m_pRegular.reset();
    if (!m_sRegular.IsEmpty()) {
        const int fault = FindEcmaScriptSyntaxError(m_sRegular.GetData(), m_sRegular.GetLength());
        std::unique_ptr<CPatternT<wchar_t>> compiled;
        if (fault < 0) compiled.reset(new CPatternT<wchar_t>(m_sRegular.GetData()));
        if (compiled && compiled->GetMaxGroupNumber() >= 0) {
            m_pRegular = std::move(compiled);
        } else {
            EDIT_LOG(LOG_WARN, L"CEditUI::SetRegularCheck input pattern of [%s] is not a valid expression "
                               L"(at %d), the input is not checked: %s",
                     GetName().GetData(), fault < 0 ? 0 : fault, m_sRegular.GetData());
        }
    }
    Invalidate();
}

void CEditUI::SetRegularTip(const wchar_t* text)
{
    m_sRegularTip = text;
    Invalidate();
}

bool CEditUI::MatchRegular()
{
    if (!m_pRegular) return true;
    // Pattern and text are matched as UTF-16: narrowing them to the ANSI
    // code page would turn every character outside it (Chinese on a Western
    // system) into "?". The placeholder stands for an empty text.
    const CUIString text = IsShowingTip() ? CUIString() : m_sText;
    if (m_pRegular->MatchWhole(text.GetData()).IsMatched()) return true;
    CUIString restored = m_sFocusText;
    if (restored.IsEmpty() && !m_sTipMarker.IsEmpty()) restored = m_sTipValue;
    SetText(restored);
    return false;
}

void CEditUI::SetNativeEditBkColor(DWORD color)
{
    m_dwNativeBkColor = color;
    Invalidate();
}

void CEditUI::SetNormalImage(const wchar_t* image)
{
    m_sNormalImage = image;
    Invalidate();
}

void CEditUI::SetHotImage(const wchar_t* image)
{
    m_sHotImage = image;
    Invalidate();
}

void CEditUI::SetFocusedImage(const wchar_t* image)
{
    m_sFocusedImage = image;
    Invalidate();
}

void CEditUI::SetDisabledImage(const wchar_t* image)
{
    m_sDisabledImage = image;
    Invalidate();
}

void CEditUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    if (!value) value = L"";
    using namespace Attr;

    if (Is(name, L"readonly")) SetReadOnly(Bool(value));
    else if (Is(name, L"passwordchar")) SetPasswordChar(value[0]);
    else if (Is(name, L"hotkey")) SetHotKeyMode(Bool(value));
    else if (Is(name, L"numberonly")) SetNumberOnly(Bool(value));
    else if (Is(name, L"password")) SetPasswordMode(Bool(value));
    else if (Is(name, L"maxchar")) SetMaxChar(Int(value));
    else if (Is(name, L"normalimage")) SetNormalImage(value);
    else if (Is(name, L"hotimage")) SetHotImage(value);
    else if (Is(name, L"focusedimage")) SetFocusedImage(value);
    else if (Is(name, L"disabledimage")) SetDisabledImage(value);
    else if (Is(name, L"tipvalue")) SetTipValue(value);
    else if (Is(name, L"tipvaluecolor")) SetTipValueColor(Color(value));
    else if (Is(name, L"tipvaluefont")) SetTipValueFont(Int(value));
    else if (Is(name, L"enabletimer")) SetEnableTimer(Bool(value));
    else if (Is(name, L"timerdelay")) SetTimerDelay(static_cast<UINT>(wcstoul(value, nullptr, 10)));
    else if (Is(name, L"regularcheck")) SetRegularCheck(value);
    else if (Is(name, L"regulartip")) SetRegularTip(value);
    else if (Is(name, L"nativebkcolor")) SetNativeEditBkColor(Color(value));
    else CLabelUI::SetAttribute(name, value);
}

} // namespace SkinUI

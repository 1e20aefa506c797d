#include "Controls/EditWnd.h"

#include <vector>

#include "Controls/EditUI.h"
#include "Core/DispatchGuard.h"
#include "Core/DispatchScope.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// The paint manager sends a child's notifications back to it shifted by
// this offset (see PaintManagerUIMessages.cpp).
const UINT kReflectOffset = 0x2000;
const UINT kReflectedCommand = kReflectOffset + WM_COMMAND;
const UINT kReflectedCtlColorEdit = kReflectOffset + WM_CTLCOLOREDIT;
const UINT kReflectedCtlColorStatic = kReflectOffset + WM_CTLCOLORSTATIC;
// The colour that means "no native background colour".
const DWORD kNoColor = 0xFFFFFFFF;

// ARGB (alpha in the top byte) to a GDI colour (red in the low byte).
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

TControlEvent OwnerEvent(int type, CEditUI* owner)
{
    TControlEvent event = {};
    event.Type = type;
    event.dwTimestamp = GetTickCount();
    if (owner->GetManager()) event.ptMouse = owner->GetManager()->GetMousePos();
    return event;
}

} // namespace

CEditWnd::CEditWnd()
    : m_pOwner(nullptr), m_hBkBrush(nullptr), m_rcWindow{0, 0, 0, 0}, m_szInner{0, 0}, m_bInit(false)
{
}

CEditWnd::~CEditWnd()
{
    if (m_hBkBrush) DeleteObject(m_hBkBrush);
}

bool CEditWnd::Init(CEditUI* owner)
{
    m_pOwner = owner;
    CPaintManagerUI* manager = owner ? owner->GetManager() : nullptr;
    if (!manager || !manager->GetPaintWindow()) {
        delete this;
        return false;
    }
    // Everything below may run other windows' focus handlers; a handler that
    // destroys the owner destroys this window too, and the object then goes
    // at its final message, which waits while this call holds it.
    CDispatchScope holding(static_cast<CWindowWnd*>(this));

    m_rcWindow = CalcEditRect();
    const CUIRect& padding = owner->GetTextPadding();
    // A control without a fixed size is as wide and high as it was laid out.
    const int width = owner->GetFixedWidth() != 0 ? owner->GetFixedWidth() : owner->GetWidth();
    const int height = owner->GetFixedHeight() != 0 ? owner->GetFixedHeight() : owner->GetHeight();
    m_szInner.cx = width - padding.left - padding.right;
    m_szInner.cy = height - padding.top - padding.bottom;

    DWORD style = WS_CHILD | ES_AUTOHSCROLL;
    if (owner->IsPasswordMode()) style |= ES_PASSWORD;
    Create(manager->GetPaintWindow(), nullptr, style, 0, m_rcWindow.left, m_rcWindow.top,
           m_rcWindow.right - m_rcWindow.left, m_rcWindow.bottom - m_rcWindow.top);

    if (HasWindow() && m_pOwner) {
        TUIFontInfo* font = manager->GetFontInfo(owner->GetFont());
        ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font->hFont), TRUE);
        ::SendMessageW(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(static_cast<UINT>(owner->GetMaxChar())), 0);
        if (owner->IsPasswordMode()) ::SendMessageW(m_hWnd, EM_SETPASSWORDCHAR, owner->GetPasswordChar(), 0);
        ::SetWindowTextW(m_hWnd, owner->ShownText());
        ::SendMessageW(m_hWnd, EM_SETMODIFY, FALSE, 0);
        if (owner->GetTextStyle() & DT_CENTER)
            CenterTextMargins(font->tm.tmAveCharWidth);
        else
            ::SendMessageW(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        ::EnableWindow(m_hWnd, owner->IsEnabled() ? TRUE : FALSE);
        ::SendMessageW(m_hWnd, EM_SETREADONLY, owner->IsReadOnly() ? TRUE : FALSE, 0);
        const LONG_PTR windowStyle = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, windowStyle | static_cast<LONG_PTR>(owner->GetExtraNativeStyle()));
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        ::SetFocus(m_hWnd);
    }
    if (HasWindow() && m_pOwner) m_bInit = true;

    if (!m_hWnd && !FinalMessageWaits()) {
        // Never made: no final message will delete the object.
        delete this;
        return false;
    }
    return HasWindow() && m_pOwner != nullptr;
}

RECT CEditWnd::CalcEditRect() const
{
    RECT rc = {0, 0, 0, 0};
    if (!m_pOwner) return rc;
    rc = m_pOwner->GetPos();
    const CUIRect& padding = m_pOwner->GetTextPadding();
    rc.left += padding.left;
    rc.top += padding.top;
    rc.right -= padding.right;
    rc.bottom -= padding.bottom;
    CPaintManagerUI* manager = m_pOwner->GetManager();
    if (!manager) return rc;
    const LONG fontHeight = manager->GetFontInfo(m_pOwner->GetFont())->tm.tmHeight;
    if (fontHeight < rc.bottom - rc.top) {
        rc.top += (rc.bottom - rc.top - fontHeight) / 2;
        rc.bottom = rc.top + fontHeight;
    }
    return rc;
}

void CEditWnd::CenterTextMargins(int charWidth)
{
    if (!m_pOwner || !HasWindow()) return;
    if (charWidth == -1) {
        CPaintManagerUI* manager = m_pOwner->GetManager();
        charWidth = manager ? manager->GetFontInfo(m_pOwner->GetFont())->tm.tmAveCharWidth : 0;
    }
    int margin = (m_szInner.cx - charWidth * m_pOwner->ShownText().GetLength()) / 2;
    // A text wider than the box gets no margin (a negative one would read as
    // a huge one).
    if (margin < 0) margin = 0;
    if (margin > 0xFFFF) margin = 0xFFFF;
    ::SendMessageW(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
}

LRESULT CEditWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    bool handled = true;
    switch (uMsg) {
    case WM_SETFOCUS:
        if (m_pOwner) m_pOwner->OnNativeSetFocus();
        handled = false;
        break;
    case WM_KILLFOCUS:
        if (m_pOwner) m_pOwner->OnNativeKillFocus();
        result = OnKillFocus(wParam, lParam);
        break;
    case kReflectedCommand:
        if (HIWORD(wParam) == EN_CHANGE) {
            result = OnEditChanged();
        } else {
            if (HIWORD(wParam) == EN_UPDATE && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
            handled = false;
        }
        break;
    case kReflectedCtlColorEdit:
    case kReflectedCtlColorStatic:
        result = OnCtlColor(reinterpret_cast<HDC>(wParam));
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKey(uMsg, wParam);
        // Hot-key capture keeps the keys away from the edit itself.
        handled = m_pOwner && m_pOwner->IsHotKeyMode();
        break;
    default:
        handled = false;
        break;
    }
    if (!handled && HasWindow()) result = ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
    return result;
}

LRESULT CEditWnd::OnKillFocus(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = HasWindow() ? ::CallWindowProcW(m_OldWndProc, m_hWnd, WM_KILLFOCUS, wParam, lParam) : 0;
    if (!m_bInit || !m_pOwner || !HasWindow()) return result;
    CEditUI* owner = m_pOwner;
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    // The window is closing: from here on it and its owner let go of each
    // other, so an owner that opens a new window, or goes away, is never
    // reached from this one again.
    if (owner->m_pWindow == this) owner->m_pWindow = nullptr;
    m_pOwner = nullptr;

    CPaintManagerUI* manager = owner->GetManager();
    CDispatchGuard guard(manager, owner);
    TControlEvent event = OwnerEvent(UIEVT_KILLFOCUS, owner);
    event.pSender = owner;
    owner->DoEvent(event);
    if (guard.AnyGone() || !manager) return result;
    manager->SendNotify(owner, L"killfocus");
    return result;
}

LRESULT CEditWnd::OnEditChanged()
{
    if (!m_bInit || !m_pOwner || !HasWindow()) return 0;
    CEditUI* owner = m_pOwner;
    // Texts of any length: the buffer lives on the heap.
    const int length = ::GetWindowTextLengthW(m_hWnd);
    std::vector<wchar_t> text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    ::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()));
    owner->StoreText(text.data());
    if (CPaintManagerUI* manager = owner->GetManager()) manager->SendNotify(owner, L"textchanged");
    return 0;
}

LRESULT CEditWnd::OnCtlColor(HDC hDC)
{
    if (!m_pOwner) return 0;
    const CEditUI* owner = m_pOwner;
    if (owner->GetNativeEditBkColor() == kNoColor && !owner->IsReadOnly()) return 0;
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, ToColorRef(owner->GetTextColor()));
    if (!m_hBkBrush) {
        const DWORD color = owner->IsReadOnly() ? owner->GetDisabledBkColor() : owner->GetNativeEditBkColor();
        if (color == 0) return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
        m_hBkBrush = ::CreateSolidBrush(ToColorRef(color));
    }
    return reinterpret_cast<LRESULT>(m_hBkBrush);
}

void CEditWnd::OnKey(UINT uMsg, WPARAM wParam)
{
    if (!m_pOwner) return;
    CEditUI* owner = m_pOwner;
    CPaintManagerUI* manager = owner->GetManager();
    const bool down = uMsg == WM_KEYDOWN || uMsg == WM_SYSKEYDOWN;
    TControlEvent event = OwnerEvent(down ? UIEVT_KEYDOWN : UIEVT_KEYUP, owner);
    event.chKey = static_cast<wchar_t>(wParam);
    event.wKeyState = CPaintManagerUI::MapKeyState();
    CDispatchGuard guard(manager, owner);
    owner->Event(event);
    if (guard.AnyGone() || !manager) return;
    if (uMsg == WM_KEYDOWN && wParam == VK_RETURN) manager->SendNotify(owner, L"return");
}

void CEditWnd::OnFinalMessage(HWND)
{
    if (m_pOwner) {
        CEditUI* owner = m_pOwner;
        m_pOwner = nullptr;
        if (owner->m_pWindow == this) owner->m_pWindow = nullptr;
        owner->Invalidate();
    }
    if (m_hBkBrush) {
        DeleteObject(m_hBkBrush);
        m_hBkBrush = nullptr;
    }
    m_bInit = false;
    delete this;
}

} // namespace SkinUI

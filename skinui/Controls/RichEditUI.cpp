// CRichEditUI: construction, skin attributes, the text, and the requests that
// go to the text services.
#include "Controls/RichEditUI.h"

#include "Utils/UINameCompare.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <memory>

#include "Controls/HostedObjectUnits.h"
#include "Controls/TxtWinHost.h"
#include "Core/DispatchScope.h"
#include "Core/PaintManagerUI.h"
#include "Utils/UIValueReader.h"

namespace SkinUI {

namespace {

const int kDefaultLimitText = 32767;
const UINT kTabStopWhileEnabled = UIFLAG_TABSTOP | UIFLAG_SETCURSOR;

bool IsTrue(const wchar_t* value) { return value && wcscmp(value, L"true") == 0; }

// The text services' notifications that a window may want to see.
bool IsForwardedNotification(DWORD code)
{
    switch (code) {
    case EN_MSGFILTER:
    case EN_SELCHANGE:
    case EN_DROPFILES:
    case EN_PROTECTED:
    case EN_STOPNOUNDO:
    case EN_SAVECLIPBOARD:
    case EN_OLEOPFAILED:
    case EN_OBJECTPOSITIONS:
    case EN_LINK:
    case EN_DRAGDROPDONE:
        return true;
    default:
        return false;
    }
}

} // namespace

// Starts as a rich, editable, multi-line edit without a host. The setters must therefore work
// while m_pTwh is null: they keep the value in a member and touch the services only when a host
// exists.
CRichEditUI::CRichEditUI()
    : m_pTwh(nullptr), m_bVScrollBarFixing(false), m_bWantTab(true), m_bWantReturn(true), m_bWantCtrlReturn(true),
      m_bRich(true), m_bReadOnly(false), m_dwTextColor(0), m_iFont(-1), m_iLimitText(kDefaultLimitText),
      m_lTwhStyle(ES_MULTILINE), m_bInited(false), m_rcTextPadding{0, 0, 0, 0}
{
}

// Called here, while the object is still a CRichEditUI: from a base destructor, virtual calls
// would no longer reach this class's overrides.
CRichEditUI::~CRichEditUI() { TeardownBeforeDelete(); }

void CRichEditUI::Teardown()
{
    if (m_pTwh) {
        // The text services may be at work further down the stack (one of
        // their notifications is what ended this control): the host answers
        // without this control from now on, and it and they are released
        // when nothing holds them (DispatchScope.h). The pointer stays for
        // such a frame; this edit sends the services nothing more.
        m_pTwh->OwnerGone();
        CDispatchScope::Defer(&CTxtWinHost::ReleaseHost, m_pTwh);
    }
    CContainerUI::Teardown();
}

void CRichEditUI::LeaveManager(CPaintManagerUI* manager)
{
    // Uses the manager passed in, the one being left, so that it keeps no filter pointer to this
    // edit.
    manager->RemoveMessageFilter(this);
    CContainerUI::LeaveManager(manager);
}

CControlUI* CRichEditUI::CreateControl()
{
    return new CRichEditUI;
}

void* CRichEditUI::GetInterface(const wchar_t* name)
{
    if (name && Is(name, L"RichEdit")) return static_cast<CRichEditUI*>(this);
    return CContainerUI::GetInterface(name);
}

UINT CRichEditUI::GetControlFlags() const
{
    return IsEnabled() ? kTabStopWhileEnabled : 0;
}

void CRichEditUI::SetRich(bool rich)
{
    m_bRich = rich;
    if (!m_pTwh) return;
    // The host's flag changes before the services are told, so a query they make in answer finds
    // the new state. In the notification the first argument names the changed bit and the second
    // gives its new value.
    m_pTwh->SetFlag(CTxtWinHost::kRich, rich);
    m_pTwh->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_RICHTEXT, rich ? TXTBIT_RICHTEXT : 0);
}

void CRichEditUI::SetFont(int index)
{
    // The index is kept even when there is no host or manager to apply it to.
    m_iFont = index;
    if (m_pTwh && m_pManager) m_pTwh->SetFont(m_pManager->GetFontInfo(index)->hFont);
}

void CRichEditUI::SetTextColor(DWORD argb)
{
    m_dwTextColor = argb;
    if (!m_pTwh) return;
    m_pTwh->CharFormat().crTextColor = ArgbToColorRef(argb);
    m_pTwh->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

// Asks the services in two steps, first for the length and then for the text, both as UTF-16 (code
// page 1200). Without a host the result is empty, even if SetText has stored a text.
CUIString CRichEditUI::GetText() const
{
    CUIString text;
    if (!m_pTwh) return text;
    CRichEditUI* self = const_cast<CRichEditUI*>(this);
    GETTEXTLENGTHEX lengthRequest = {GTL_DEFAULT, 1200};
    // Stays 0 if the message is not delivered, which leads to an empty string.
    LRESULT length = 0;
    self->TxSendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthRequest), 0, &length);
    // A negative length is an error code, not a size.
    if (length < 0) return text;
    // Zero-filled with one extra character, so the text is terminated even if nothing is copied.
    std::unique_ptr<wchar_t[]> buffer(new wchar_t[length + 1]());
    GETTEXTEX request = {};
    // The size is in bytes and includes the terminator: 5 characters give 6 * 2 = 12.
    request.cb = static_cast<DWORD>((length + 1) * sizeof(wchar_t));
    request.flags = GT_DEFAULT;
    request.codepage = 1200;
    LRESULT copied = 0;
    self->TxSendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(buffer.get()),
                        &copied);
    text = buffer.get();
    return text;
}

void CRichEditUI::SetText(const wchar_t* text)
{
    m_sText = text ? text : L"";
    if (!m_pTwh) return;
    // 0 to -1 selects the whole text, so the replacement below exchanges everything instead of
    // inserting at the caret. FALSE there keeps the change out of the undo list.
    CHARRANGE all = {0, -1};
    TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all), nullptr);
    TxSendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(m_sText.GetData()), nullptr);
}

void CRichEditUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    // Style attributes only change the style bits, which the host reads once
    // when the first layout creates it.
    if (Is(name, L"vscrollbar")) {
        if (IsTrue(value)) m_lTwhStyle |= WS_VSCROLL | ES_DISABLENOSCROLL;
    } else if (Is(name, L"autovscroll")) {
        if (IsTrue(value)) m_lTwhStyle |= ES_AUTOVSCROLL;
    } else if (Is(name, L"hscrollbar")) {
        if (IsTrue(value)) m_lTwhStyle |= WS_HSCROLL | ES_DISABLENOSCROLL;
    }
    // These three names also go to the container, whatever their value; the names handled below
    // stop here.
    if (Is(name, L"vscrollbar") || Is(name, L"autovscroll") || Is(name, L"hscrollbar")) {
        CContainerUI::SetAttribute(name, value);
        return;
    }

    if (Is(name, L"autohscroll")) {
        if (IsTrue(value)) m_lTwhStyle |= ES_AUTOHSCROLL;
    } else if (Is(name, L"wanttab")) {
        m_bWantTab = IsTrue(value);
    } else if (Is(name, L"wantreturn")) {
        m_bWantReturn = IsTrue(value);
    } else if (Is(name, L"wantctrlreturn")) {
        m_bWantCtrlReturn = IsTrue(value);
    } else if (Is(name, L"rich")) {
        SetRich(IsTrue(value));
    } else if (Is(name, L"multiline")) {
        // Multi-line is set by the constructor, so only "false" has an effect.
        if (value && wcscmp(value, L"false") == 0) m_lTwhStyle &= ~static_cast<DWORD>(ES_MULTILINE);
    } else if (Is(name, L"readonly")) {
        if (IsTrue(value)) {
            m_lTwhStyle |= ES_READONLY;
            m_bReadOnly = true;
        }
    } else if (Is(name, L"password")) {
        if (IsTrue(value)) m_lTwhStyle |= ES_PASSWORD;
    } else if (Is(name, L"align")) {
        const wchar_t* v = value ? value : L"";
        // Left alignment has no bit of its own: it is the absence of the other two. The tests run
        // in order and the last match wins, so "center right" ends as right, with ES_CENTER
        // cleared again.
        if (wcsstr(v, L"left")) m_lTwhStyle &= ~static_cast<DWORD>(ES_CENTER | ES_RIGHT);
        if (wcsstr(v, L"center")) {
            m_lTwhStyle |= ES_CENTER;
            m_lTwhStyle &= ~static_cast<DWORD>(ES_RIGHT);
        }
        if (wcsstr(v, L"right")) {
            m_lTwhStyle |= ES_RIGHT;
            m_lTwhStyle &= ~static_cast<DWORD>(ES_CENTER);
        }
    } else if (Is(name, L"font")) {
        SetFont(ReadInt(value));
    } else if (Is(name, L"textcolor")) {
        const wchar_t* v = value ? value : L"";
        while (*v > 0 && *v <= L' ') ++v;
        // The colour is read as hexadecimal with or without the mark: "#FF102030" and "FF102030"
        // both give 0xFF102030. Null gives 0.
        if (*v == L'#') ++v;
        SetTextColor(static_cast<DWORD>(wcstoul(v, nullptr, 16)));
    } else if (Is(name, L"textpadding")) {
        long n[4] = {0, 0, 0, 0};
        ReadNumbers(value, n, 4);
        // The numbers are taken in the order left, top, right, bottom.
        m_rcTextPadding = RECT{n[0], n[1], n[2], n[3]};
        Invalidate();
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

// Answers from the members, so it works without a host. Attributes kept only as style bits, such
// as "password" or "align", are passed on to the container. A text colour comes back as a signed
// int: 0xFF000000 reads as -16777216 and must be cast back to DWORD.
TUIAttrValue CRichEditUI::GetAttribute(const wchar_t* name) const
{
    TUIAttrValue v;
    if (!name) return v;
    if (Is(name, L"wanttab"))
        v.n[0] = m_bWantTab;
    else if (Is(name, L"wantreturn"))
        v.n[0] = m_bWantReturn;
    else if (Is(name, L"wantctrlreturn"))
        v.n[0] = m_bWantCtrlReturn;
    else if (Is(name, L"rich"))
        v.n[0] = m_bRich;
    else if (Is(name, L"readonly"))
        v.n[0] = m_bReadOnly;
    else if (Is(name, L"font"))
        v.n[0] = m_iFont;
    else if (Is(name, L"textcolor"))
        v.n[0] = static_cast<int>(m_dwTextColor);
    else if (Is(name, L"textpadding")) {
        v.n[0] = m_rcTextPadding.left;
        v.n[1] = m_rcTextPadding.top;
        v.n[2] = m_rcTextPadding.right;
        v.n[3] = m_rcTextPadding.bottom;
    } else
        return CContainerUI::GetAttribute(name);
    return v;
}

// The way from this edit to the text services for messages. When nothing is sent to them, *result
// is left untouched, so a caller that reads it must initialise it first.
HRESULT CRichEditUI::TxSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The host pointer stays set after Teardown, so a null test alone is not enough. The 1
    // returned is S_FALSE, not a failure code.
    if (!m_pTwh || IsDestroyed()) return 1;
    if (msg == WM_KEYDOWN && wParam == VK_RETURN) {
        // With m_bWantReturn off, Enter is reported as "return" whether or not Ctrl is down. With
        // it on and m_bWantCtrlReturn off, plain Enter reaches the services and only Ctrl+Enter is
        // reported.
        if (!m_bWantReturn || (GetKeyState(VK_CONTROL) < 0 && !m_bWantCtrlReturn)) {
            if (m_pManager) m_pManager->SendNotify(this, L"return", 0, 0, false);
            return S_OK;
        }
    }
    LRESULT ignored = 0;
    // The services are given a place for the result even when the caller wants none.
    return m_pTwh->GetTextServices()->TxSendMessage(msg, wParam, lParam, result ? result : &ignored);
}

bool CRichEditUI::CanRepaint()
{
    return true;
}

// Passes a listed notification to the paint window as WM_NOTIFY. The data must begin with an
// NMHDR, whose fields are overwritten in place.
void CRichEditUI::OnTxNotify(DWORD code, void* data)
{
    if (!IsForwardedNotification(code) || !data || !m_pManager) return;
    HWND window = m_pManager->GetPaintWindow();
    NMHDR* header = static_cast<NMHDR*>(data);
    header->hwndFrom = window;
    header->idFrom = static_cast<UINT_PTR>(GetWindowLongW(window, GWL_ID));
    header->code = code;
    // Sent, not posted: the data need only live until the call returns. The window's answer is not
    // used.
    SendMessageW(window, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

} // namespace SkinUI

// CControlUI: the skin attribute vocabulary.
//
// Values come straight from skin files, so every reader stops at the end of
// its text: a short or malformed value reads as 0 for what is missing and
// never reads past its terminator.
#include "Core/ControlUI.h"

#include "Utils/UINameCompare.h"

#include <stdlib.h>

#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"
#include "Utils/UINumberList.h"

namespace SkinUI {

namespace {

// The match is exact and case-sensitive: "TRUE", "1", " true" and an empty value all read as
// false.
bool ParseBool(const wchar_t* value) { return wcscmp(value, L"true") == 0; }

// Reading stops at the first character that is not part of the number, so "12px" gives 12; text
// without a leading number gives 0.
int ParseInt(const wchar_t* value) { return _wtoi(value); }

// Hexadecimal AARRGGBB after one optional "#".
DWORD ParseColor(const wchar_t* value, bool skipLeadingBlanks)
{
    // wcstoul passes over leading blanks itself but stops at a "#", so the blanks have to go
    // before the "#" test below. With the flag off, " #FF102030" reads as 0, while " FF102030"
    // still reads as the colour.
    if (skipLeadingBlanks)
        while (*value != L'\0' && *value <= L' ') ++value;
    if (*value == L'#') ++value;
    // Digits are taken as they stand and short forms are not widened: "#FFF" becomes 0x00000FFF,
    // whose alpha byte is 0. Text without hexadecimal digits gives 0.
    return static_cast<DWORD>(wcstoul(value, nullptr, 16));
}

// `count` decimal numbers, each one character (the separator) after the end
// of the previous one. Missing numbers read as 0.
void ParseNumbers(const wchar_t* value, long* out, int count) { ReadNumberList(value, -1, out, count); }

// The numbers are edges in the order left, top, right, bottom, not a position and a size; a value
// with only two numbers leaves right and bottom at 0.
RECT ParseRect(const wchar_t* value)
{
    long n[4];
    ParseNumbers(value, n, 4);
    RECT rc = {n[0], n[1], n[2], n[3]};
    return rc;
}

// Side sizes and the border style ignore negative and unchanged values.
template <typename Field>
void StoreBorderNumber(CControlUI* control, Field& field, int value)
{
    // Text that is not a number has already become 0 in ParseInt and passes this test, so it
    // clears the side instead of being ignored.
    if (value < 0 || field == value) return;
    field = value;
    control->Invalidate();
}

} // namespace

// Names are tried from top to bottom and the first match ends the search; a name that matches
// nothing is dropped without a sign to the caller. A null value is handled as empty text, which
// gives 0 for numbers and false for switches.
void CControlUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    if (!value) value = L"";

    if (Is(name, L"pos")) {
        const RECT rc = ParseRect(value);
        // A negative left or top makes the opposite edge the coordinate. "10,20,110,70" gives
        // position 10,20 and size 100 by 50; "-110,20,-10,70" gives x = -10 with the same width of
        // 100, since the size is taken from the edges either way.
        SIZE xy = {rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom};
        SetFixedXY(xy);
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (Is(name, L"relativepos")) {
        long n[4];
        ParseNumbers(value, n, 4);
        SetRelativePos(n[0], n[1], n[2], n[3]);
    } else if (Is(name, L"padding")) {
        SetPadding(ParseRect(value));
    } else if (Is(name, L"bkcolor") || Is(name, L"bkcolor1")) {
        SetAndInvalidate(m_dwBackColor, ParseColor(value, true));
    } else if (Is(name, L"bkcolor2")) {
        SetAndInvalidate(m_dwBackColor2, ParseColor(value, true));
    } else if (Is(name, L"bkcolor3")) {
        SetAndInvalidate(m_dwBackColor3, ParseColor(value, true));
    } else if (Is(name, L"disabledbkcolor")) {
        SetAndInvalidate(m_dwDisabledBkColor, ParseColor(value, false));
    } else if (Is(name, L"bordercolor")) {
        SetBorderColor(ParseColor(value, false));
    } else if (Is(name, L"focusbordercolor")) {
        SetAndInvalidate(m_dwFocusBorderColor, ParseColor(value, false));
    } else if (Is(name, L"colorhsl")) {
        SetAndInvalidate(m_bColorHSL, ParseBool(value));
    } else if (Is(name, L"bordersize")) {
        // A comma selects the form: "1,2,3,4" fills the four sides in m_rcBorderSize directly and
        // so has to request the repaint itself, while a single number goes through SetBorderSize.
        if (wcschr(value, L',')) {
            m_rcBorderSize = ParseRect(value);
            Invalidate();
        } else {
            SetBorderSize(ParseInt(value));
        }
    } else if (Is(name, L"leftbordersize")) {
        StoreBorderNumber(this, m_rcBorderSize.left, ParseInt(value));
    } else if (Is(name, L"topbordersize")) {
        StoreBorderNumber(this, m_rcBorderSize.top, ParseInt(value));
    } else if (Is(name, L"rightbordersize")) {
        StoreBorderNumber(this, m_rcBorderSize.right, ParseInt(value));
    } else if (Is(name, L"bottombordersize")) {
        StoreBorderNumber(this, m_rcBorderSize.bottom, ParseInt(value));
    } else if (Is(name, L"borderstyle")) {
        StoreBorderNumber(this, m_nBorderStyle, ParseInt(value));
    } else if (Is(name, L"borderround")) {
        long n[2];
        ParseNumbers(value, n, 2);
        SIZE cxy = {n[0], n[1]};
        SetBorderRound(cxy);
    } else if (Is(name, L"bkimage")) {
        SetBkImage(value);
    } else if (Is(name, L"width")) {
        SetFixedWidth(ParseInt(value));
    } else if (Is(name, L"height")) {
        SetFixedHeight(ParseInt(value));
    } else if (Is(name, L"minwidth")) {
        SetMinWidth(ParseInt(value));
    } else if (Is(name, L"minheight")) {
        SetMinHeight(ParseInt(value));
    } else if (Is(name, L"maxwidth")) {
        SetMaxWidth(ParseInt(value));
    } else if (Is(name, L"maxheight")) {
        SetMaxHeight(ParseInt(value));
    } else if (Is(name, L"name")) {
        SetName(value);
    } else if (Is(name, L"text")) {
        SetText(value);
    } else if (Is(name, L"tooltip")) {
        SetToolTip(value);
    } else if (Is(name, L"userdata")) {
        SetUserData(value);
    } else if (Is(name, L"usernum")) {
        SetUserNum(ParseInt(value));
    } else if (Is(name, L"enabled")) {
        SetEnabled(ParseBool(value));
    } else if (Is(name, L"mouse")) {
        SetMouseEnabled(ParseBool(value));
    } else if (Is(name, L"keyboard")) {
        SetKeyboardEnabled(ParseBool(value));
    } else if (Is(name, L"visible")) {
        SetVisible(ParseBool(value));
    } else if (Is(name, L"random")) {
        SetRandom(ParseBool(value));
    } else if (Is(name, L"float")) {
        SetFloat(ParseBool(value));
    } else if (Is(name, L"shortcut")) {
        // Only the first character counts; an empty value passes the terminator, 0.
        SetShortcut(value[0]);
    } else if (Is(name, L"menu")) {
        SetContextMenuUsed(ParseBool(value));
    } else if (Is(name, L"animeffects")) {
        SetAnimEffects(ParseBool(value));
    } else if (Is(name, L"adveffects") || Is(name, L"effectstyle")) {
        // These names and "easyeffects" below work on the same m_tCurEffects, whereas the
        // mouse-in, mouse-out and click effects each have a record of their own.
        SetEffectsStyle(value, &m_tCurEffects);
    } else if (Is(name, L"easyeffects")) {
        ParseSimpleEffects(value, &m_tCurEffects);
    } else if (Is(name, L"mouseineffects") || Is(name, L"mouseinstyle")) {
        SetEffectsStyle(value, &m_tMouseInEffects);
    } else if (Is(name, L"mouseouteffects") || Is(name, L"mouseoutstyle")) {
        SetEffectsStyle(value, &m_tMouseOutEffects);
    } else if (Is(name, L"mouseclickeffects") || Is(name, L"mouseclickstyle")) {
        SetEffectsStyle(value, &m_tMouseClickEffects);
    } else if (Is(name, L"style")) {
        ApplyStyle(value, nullptr);
    } else if (Is(name, L"action")) {
        // The value is a list of group names separated by "|". With no manager passed, SetAction
        // relies on m_pManager and returns without binding anything while that is null, so the
        // control needs its manager before this attribute is applied.
        SetAction(value, nullptr);
    } else if (Is(name, L"virtualwnd")) {
        SetVirtualWnd(value);
    }
}

// Single numbers and switches come back in n[0], rectangles in n[0] to n[3] and strings in text. A
// null or unmatched name returns the value as constructed, which includes some names SetAttribute
// accepts, such as "relativepos", "shortcut", "action" and the effect names.
TUIAttrValue CControlUI::GetAttribute(const wchar_t* name) const
{
    TUIAttrValue v;
    if (!name) return v;
    auto rect = [&v](const RECT& rc) {
        v.n[0] = rc.left;
        v.n[1] = rc.top;
        v.n[2] = rc.right;
        v.n[3] = rc.bottom;
    };
    // Colours pass through here too and keep their bits but not their sign: 0xFF000000 arrives as
    // -16777216, so a caller casts n[0] back to DWORD.
    auto number = [&v](long n) { v.n[0] = static_cast<int>(n); };

    // This reads m_rcItem, while setting "pos" goes to the fixed position and size, so the two
    // need not agree.
    if (Is(name, L"pos")) rect(m_rcItem);
    else if (Is(name, L"padding")) rect(m_rcPadding);
    else if (Is(name, L"bkcolor") || Is(name, L"bkcolor1")) number(static_cast<long>(m_dwBackColor));
    else if (Is(name, L"bkcolor2")) number(static_cast<long>(m_dwBackColor2));
    else if (Is(name, L"bkcolor3")) number(static_cast<long>(m_dwBackColor3));
    else if (Is(name, L"disabledbkcolor")) number(static_cast<long>(m_dwDisabledBkColor));
    else if (Is(name, L"bordercolor")) number(static_cast<long>(m_dwBorderColor));
    else if (Is(name, L"focusbordercolor")) number(static_cast<long>(m_dwFocusBorderColor));
    else if (Is(name, L"colorhsl")) number(m_bColorHSL);
    else if (Is(name, L"bordersize")) number(m_nBorderSize);
    else if (Is(name, L"leftbordersize")) number(m_rcBorderSize.left);
    else if (Is(name, L"topbordersize")) number(m_rcBorderSize.top);
    else if (Is(name, L"rightbordersize")) number(m_rcBorderSize.right);
    else if (Is(name, L"bottombordersize")) number(m_rcBorderSize.bottom);
    else if (Is(name, L"borderstyle")) number(m_nBorderStyle);
    else if (Is(name, L"borderround")) {
        // The two radii use n[0] for cx and n[1] for cy, the order in which SetAttribute reads
        // them.
        v.n[0] = m_cxyBorderRound.cx;
        v.n[1] = m_cxyBorderRound.cy;
    }
    else if (Is(name, L"bkimage")) v.text = m_sBkImage.GetData();
    else if (Is(name, L"width")) number(m_cxFixed);
    else if (Is(name, L"height")) number(m_cyFixed);
    else if (Is(name, L"minwidth")) number(m_cxMin);
    else if (Is(name, L"minheight")) number(m_cyMin);
    else if (Is(name, L"maxwidth")) number(m_cxMax);
    else if (Is(name, L"maxheight")) number(m_cyMax);
    else if (Is(name, L"name")) v.text = m_sName.GetData();
    else if (Is(name, L"text")) v.text = m_sText.GetData();
    else if (Is(name, L"tooltip")) v.text = m_sToolTip.GetData();
    else if (Is(name, L"userdata")) v.text = m_sUserData.GetData();
    else if (Is(name, L"usernum")) number(m_iUserNum);
    else if (Is(name, L"enabled")) number(m_bEnabled);
    else if (Is(name, L"mouse")) number(m_bMouseEnabled);
    else if (Is(name, L"keyboard")) number(m_bKeyboardEnabled);
    else if (Is(name, L"visible")) number(m_bVisible);
    else if (Is(name, L"random")) number(m_bRandom);
    else if (Is(name, L"float")) number(m_bFloat);
    else if (Is(name, L"menu")) number(m_bMenuUsed);
    else if (Is(name, L"style")) v.text = m_sStyleName.GetData();
    return v;
}

// Applies pairs written as name="value" with one space between them, from left to right. Malformed
// text ends the list quietly: pairs before it stay applied and the control is still returned. Null
// means the control or its window went away during an attribute, and the caller must not go on
// using the control.
CControlUI* CControlUI::ApplyAttributeList(const wchar_t* list)
{
    if (!list) return this;
    // An attribute may call out ("visible" takes the focus away, an ActiveX
    // host shows its control); a handler that destroyed this control or the
    // window ends the list there. Nothing it destroyed is freed before the
    // thread's message loop (DispatchScope.h), the caller's list text with
    // it when the manager held it.
    CDispatchGuard guard(m_pManager, this);
    const wchar_t* p = list;
    while (*p != L'\0') {
        const wchar_t* nameStart = p;
        while (*p != L'\0' && *p != L'=') ++p;
        if (*p != L'=') break;
        // Everything before the "=" belongs to the name, so a blank in front of the "=" becomes
        // part of it.
        const CUIString name(nameStart, static_cast<int>(p - nameStart));
        // The quote must follow the "=" directly. If the text ends at the "=", this reads the
        // terminator and stops, so the step past the quote below cannot leave the text.
        if (*++p != L'"') break;
        const wchar_t* valueStart = ++p;
        while (*p != L'\0' && *p != L'"') ++p;
        // A value without its closing quote is not applied. There is no escape for a quote inside
        // a value, but blanks and "=" may stand in it.
        if (*p != L'"') break;
        // SetAttribute expects terminated strings, and inside the list the value ends at a quote,
        // hence the copy.
        const CUIString value(valueStart, static_cast<int>(p - valueStart));
        ++p;
        SetAttribute(name, value);
        if (guard.AnyGone()) return nullptr;
        // Exactly one space leads to the next pair; a tab or other character ends the list. A
        // second space would become the first character of the next name, and a single trailing
        // space just lets the loop end at the terminator.
        if (*p != L' ') break;
        ++p;
    }
    return this;
}

} // namespace SkinUI

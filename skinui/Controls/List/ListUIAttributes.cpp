// CListUI: skin attributes: the header, selection modes and the shared row
// style. The scroll-bar attributes are the body's, since the body scrolls.
#include "Controls/List/ListUI.h"

#include "Utils/UINameCompare.h"

#include <stdlib.h>
#include <wchar.h>

#include "Controls/List/ListBodyUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListSupport.h"
#include "Utils/UINumberList.h"

namespace SkinUI {

namespace {

// The colour fields of the row style, by attribute name.
DWORD* ColorField(TListItemStyle& style, const wchar_t* name)
{
    // The pointer leads into the style passed in, so the caller writes the field through it. Null
    // means the name is no colour attribute, and the caller tries the next group.
    if (Is(name, L"itemtextcolor")) return &style.textColor;
    if (Is(name, L"itembkcolor")) return &style.bkColor;
    if (Is(name, L"itemselectedtextcolor")) return &style.selectedTextColor;
    if (Is(name, L"itemselectedbkcolor")) return &style.selectedBkColor;
    if (Is(name, L"itemhottextcolor")) return &style.hotTextColor;
    if (Is(name, L"itemhotbkcolor")) return &style.hotBkColor;
    if (Is(name, L"itemdisabledtextcolor")) return &style.disabledTextColor;
    if (Is(name, L"itemdisabledbkcolor")) return &style.disabledBkColor;
    if (Is(name, L"itemlinecolor")) return &style.lineColor;
    return nullptr;
}

CUIString* ImageField(TListItemStyle& style, const wchar_t* name)
{
    if (Is(name, L"itembkimage")) return &style.bkImage;
    if (Is(name, L"itemselectedimage")) return &style.selectedImage;
    if (Is(name, L"itemhotimage")) return &style.hotImage;
    if (Is(name, L"itemdisabledimage")) return &style.disabledImage;
    return nullptr;
}

SIZE ParseSize(const wchar_t* value)
{
    long n[2];
    ReadNumberList(value, -1, n, 2);
    // The first number is the width, the second the height.
    SIZE sz = {n[0], n[1]};
    return sz;
}

} // namespace

// Names are tried in order: colours, images, the list's own settings, the body's scroll bars, and
// last the base class, which gets whatever was not recognised. A new name must go before that
// final branch, or the base class receives it instead.
void CListUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    // A null value reads as an empty string in the branches that parse or store it; the two
    // forwarding branches at the end pass the original pointer on.
    const wchar_t* v = value ? value : L"";
    TListItemStyle& style = m_ListInfo;

    // The lookup is both test and target. Rows paint from this one shared style, so repainting the
    // list is enough and no row is updated singly.
    if (DWORD* color = ColorField(style, name)) {
        *color = CListSupport::ParseColor(v);
        Invalidate();
    } else if (CUIString* image = ImageField(style, name)) {
        *image = v;
        Invalidate();
    } else if (Is(name, L"header")) {
        // Only "hidden" hides the header; every other value, even an empty one, shows it. Columns
        // survive hiding, because SetPos still lays out the items of a hidden header.
        if (m_pHeader) m_pHeader->SetVisible(!Is(v, L"hidden"));
    } else if (Is(name, L"headerbkimage")) {
        if (m_pHeader) m_pHeader->SetBkImage(v);
    } else if (Is(name, L"scrollselect")) {
        // Takes effect only together with single selection: the wheel handler tests both flags
        // before it moves the selection instead of scrolling.
        m_bScrollSelect = CListSupport::IsTrue(v);
    } else if (Is(name, L"multiexpanding")) {
        style.multiExpanding = CListSupport::IsTrue(v);
    } else if (Is(name, L"multipleitem")) {
        // The flag is stored inverted: a true "multipleitem" clears m_bSingleSelect.
        m_bSingleSelect = !CListSupport::IsTrue(v);
    } else if (Is(name, L"showvline")) {
        style.showColumnLines = CListSupport::IsTrue(v);
    } else if (Is(name, L"showhline")) {
        style.showRowLines = CListSupport::IsTrue(v);
    } else if (Is(name, L"itemfont")) {
        // Text that does not start with a number gives index 0.
        style.fontIndex = _wtoi(v);
    } else if (Is(name, L"itemalign")) {
        CListSupport::ApplyAlign(style.textStyle, v);
    } else if (Is(name, L"itemendellipsis")) {
        // Only the ellipsis bit changes, so the alignment kept in the same textStyle survives
        // whichever attribute comes first.
        if (CListSupport::IsTrue(v))
            style.textStyle |= DT_END_ELLIPSIS;
        else
            style.textStyle &= ~static_cast<UINT>(DT_END_ELLIPSIS);
    } else if (Is(name, L"itemtextpadding")) {
        style.textPadding = CListSupport::ParseRect(v);
        // Padding changes the room left for the text, so a visible list asks for an update rather
        // than a mere repaint.
        if (IsVisible()) NeedUpdate();
    } else if (Is(name, L"itemcheckimgsize")) {
        style.checkImageSize = ParseSize(v);
    } else if (Is(name, L"itemiconimgsize")) {
        style.iconImageSize = ParseSize(v);
    } else if (Is(name, L"itemaltbk")) {
        style.alternateBk = CListSupport::IsTrue(v);
        Invalidate();
    } else if (Is(name, L"itemshowhtml")) {
        const bool show = CListSupport::IsTrue(v);
        // Setting the value it already has costs no update.
        if (show != style.showHtml) {
            style.showHtml = show;
            if (IsVisible()) NeedUpdate();
        }
    } else if (Is(name, L"vscrollbar") || Is(name, L"hscrollbar") || Is(name, L"vscrollbarstyle") ||
               Is(name, L"hscrollbarstyle")) {
        m_pList->SetAttribute(name, value);
    } else {
        CVerticalLayoutUI::SetAttribute(name, value);
    }
}

} // namespace SkinUI

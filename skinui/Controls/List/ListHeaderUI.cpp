#include "Controls/List/ListHeaderUI.h"

#include <wchar.h>

#include "Controls/List/ListUI.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// What a header line is taller than the default font's text.
const int kHeaderTextMargin = 6;

} // namespace

CListHeaderUI::CListHeaderUI() = default;

CListHeaderUI::~CListHeaderUI() = default;

CControlUI* CListHeaderUI::CreateControl() { return new CListHeaderUI; }

void* CListHeaderUI::GetInterface(const wchar_t* name)
{
    if (name && (wcscmp(name, L"ListHeader") == 0 || wcscmp(name, L"HorizontalLayout") == 0)) return this;
    return CContainerUI::GetInterface(name);
}

void CListHeaderUI::SetPos(RECT rc)
{
    // A handler of a header item that destroyed the header or the window
    // leaves the list's columns as they are.
    CDispatchGuard guard(m_pManager, this);
    CHorizontalLayoutUI::SetPos(rc);
    if (guard.AnyGone()) return;
    if (CListUI* list = m_pParent ? static_cast<CListUI*>(m_pParent->GetInterface(L"List")) : nullptr)
        list->HeaderLaidOut(this);
}

SIZE CListHeaderUI::EstimateSize(SIZE available)
{
    SIZE sz = {0, m_cyFixed};
    if (sz.cy == 0 && m_pManager) {
        for (int i = 0; i < m_items.GetSize(); ++i) {
            const int cy = ChildAt(i)->EstimateSize(available).cy;
            if (cy > sz.cy) sz.cy = cy;
        }
        const int line = m_pManager->GetDefaultFontInfo()->tm.tmHeight + kHeaderTextMargin;
        if (sz.cy < line) sz.cy = line;
    }
    for (int i = 0; i < m_items.GetSize(); ++i) sz.cx += ChildAt(i)->EstimateSize(available).cx;
    return sz;
}

} // namespace SkinUI

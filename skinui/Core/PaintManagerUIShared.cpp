// CPaintManagerUI: the parent resource manager, default colours, default
// attribute lists and option groups, and the lifecycle of every shared
// resource (fonts, images and style sheets have files of their own).
#include "Core/PaintManagerUI.h"

#include <new>

#include "Core/ControlUI.h"

namespace SkinUI {

void CPaintManagerUI::InitSharedResources()
{
    m_pParentResourcePM = nullptr;
    m_dwDefaultDisabledColor = 0xFFA7A6AA;
    m_dwDefaultFontColor = 0xFF000000;
    m_dwDefaultLinkFontColor = 0xFF0000FF;
    m_dwDefaultLinkHoverFontColor = 0xFFD3215F;
    m_dwDefaultSelectedBkColor = 0xFFBAE4FF;

    // The default font is the system's GUI font.
    LOGFONTW lf = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // The stock font only serves as a description; the manager creates a font of its own, which
    // ReleaseSharedResources can then delete.
    m_DefaultFontInfo.hFont = CreateFontIndirectW(&lf);
    m_DefaultFontInfo.sFontName = lf.lfFaceName;
    // A negative lfHeight is a character height in logical units, so -11 is stored as size 11.
    m_DefaultFontInfo.iSize = -lf.lfHeight;
    m_DefaultFontInfo.bBold = lf.lfWeight >= FW_BOLD;
    m_DefaultFontInfo.bUnderline = lf.lfUnderline != 0;
    m_DefaultFontInfo.bItalic = lf.lfItalic != 0;
    m_DefaultFontInfo.tm = TEXTMETRICW();
    m_sStyleSheetName.Empty();
}

void CPaintManagerUI::ReleaseSharedResources()
{
    RemoveAllFonts();
    if (m_DefaultFontInfo.hFont) DeleteObject(m_DefaultFontInfo.hFont);
    // Nulled so that a second release does not delete the same handle again.
    m_DefaultFontInfo.hFont = nullptr;
    RemoveAllImages();
    RemoveAllDefaultAttributeList();
    RemoveAllOptionGroups();
    RemoveAllStyleSheets();
}

// Refuses a parent whose chain already leads back to this manager, itself included. If A has
// parent B, then B asking for A walks A, then B, and gets false. The loops that climb the parents
// rely on this to end. Null detaches the manager.
bool CPaintManagerUI::SetParentResourceManager(CPaintManagerUI* manager)
{
    for (CPaintManagerUI* p = manager; p; p = p->m_pParentResourcePM)
        if (p == this) return false;
    m_pParentResourcePM = manager;
    return true;
}

// A manager without a parent is its own top. The default colours are read from here, so a
// manager's own colours count only while it has no parent.
const CPaintManagerUI* CPaintManagerUI::TopResourceManager() const
{
    const CPaintManagerUI* top = this;
    while (top->m_pParentResourcePM) top = top->m_pParentResourcePM;
    return top;
}

DWORD CPaintManagerUI::GetDefaultDisabledColor() const { return TopResourceManager()->m_dwDefaultDisabledColor; }
DWORD CPaintManagerUI::GetDefaultFontColor() const { return TopResourceManager()->m_dwDefaultFontColor; }
DWORD CPaintManagerUI::GetDefaultLinkFontColor() const { return TopResourceManager()->m_dwDefaultLinkFontColor; }
DWORD CPaintManagerUI::GetDefaultLinkHoverFontColor() const
{
    return TopResourceManager()->m_dwDefaultLinkHoverFontColor;
}
DWORD CPaintManagerUI::GetDefaultSelectedBkColor() const { return TopResourceManager()->m_dwDefaultSelectedBkColor; }

void CPaintManagerUI::SetDefaultAttributes(const wchar_t* controlName, const wchar_t* attributes)
{
    // The first list set for a name stays; later calls for the same name change nothing.
    if (!controlName || m_DefaultAttrHash.Find(controlName, false)) return;
    CUIString* copy = new (std::nothrow) CUIString(attributes);
    // The map holds a bare pointer, so a copy it did not take has to be freed here.
    if (copy && !m_DefaultAttrHash.Insert(controlName, copy)) delete copy;
}

// Unlike the colours, the nearest manager with an entry wins, and its parents are asked only when
// it has none. The returned text belongs to the map entry and is gone after
// RemoveAllDefaultAttributeList.
const wchar_t* CPaintManagerUI::GetDefaultAttributes(const wchar_t* controlName) const
{
    for (const CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        // Lookups never reorder the chains of a const manager.
        const CUIString* attributes =
            static_cast<const CUIString*>(const_cast<CUIStringMap&>(pm->m_DefaultAttrHash).Find(controlName, false));
        if (attributes) return attributes->GetData();
    }
    return nullptr;
}

void CPaintManagerUI::RemoveAllDefaultAttributeList()
{
    // The strings are freed before the map drops its pointers to them. The lookup passes false to
    // leave the chains in order; reordering them during this walk by index could skip an entry or
    // delete one twice.
    for (int i = 0; i < m_DefaultAttrHash.GetSize(); ++i)
        delete static_cast<CUIString*>(m_DefaultAttrHash.Find(m_DefaultAttrHash.GetAt(i), false));
    m_DefaultAttrHash.RemoveAll(m_DefaultAttrHash.GetBucketCount());
}

bool CPaintManagerUI::AddOptionGroup(const wchar_t* groupName, CControlUI* control)
{
    // A group is a table the option's end leaves: only an option of this
    // tree joins it.
    if (!groupName || !IsInTree(control)) return false;
    CUIPtrArray* group = static_cast<CUIPtrArray*>(m_mOptionGroup.Find(groupName));
    if (group) {
        // An option is listed once per group; adding it again reports false and leaves the group
        // as it was.
        if (group->Find(control) >= 0) return false;
        return group->Add(control);
    }
    group = new (std::nothrow) CUIPtrArray();
    if (!group) return false;
    // The option goes in before the group is registered, so a failure at either step leaves no
    // empty group in the map.
    if (!group->Add(control) || !m_mOptionGroup.Insert(groupName, group)) {
        delete group;
        return false;
    }
    return true;
}

// Returns null for an unknown name. The map keeps ownership, and the array is deleted when its
// last option leaves, so callers should not hold the pointer across a RemoveOptionGroup.
CUIPtrArray* CPaintManagerUI::GetOptionGroup(const wchar_t* groupName)
{
    return static_cast<CUIPtrArray*>(m_mOptionGroup.Find(groupName));
}

void CPaintManagerUI::RemoveOptionGroup(const wchar_t* groupName, CControlUI* control)
{
    CUIPtrArray* group = static_cast<CUIPtrArray*>(m_mOptionGroup.Find(groupName));
    if (!group) return;
    const int index = group->Find(control);
    if (index >= 0) group->Remove(index);
    // The last option to leave takes the group with it. The name is removed from the map first, so
    // no lookup can return the deleted array.
    if (group->IsEmpty()) {
        m_mOptionGroup.Remove(groupName);
        delete group;
    }
}

// Frees the arrays only; the controls listed in them are not touched.
void CPaintManagerUI::RemoveAllOptionGroups()
{
    for (int i = 0; i < m_mOptionGroup.GetSize(); ++i)
        delete static_cast<CUIPtrArray*>(m_mOptionGroup.Find(m_mOptionGroup.GetAt(i), false));
    m_mOptionGroup.RemoveAll(m_mOptionGroup.GetBucketCount());
}

} // namespace SkinUI

// CPaintManagerUI: named styles grouped in style sheets. The default sheet
// has the empty name; the current sheet is found by name on every use, so
// removing sheets never leaves a dangling pointer behind.
#include "Core/PaintManagerUI.h"

#include <new>

namespace SkinUI {

// A null name means the current sheet, while L"" reaches the default one. With `create` set, null
// comes back only when the allocation or the insert fails.
CUIStringMap* CPaintManagerUI::StyleSheet(const wchar_t* sheetName, bool create)
{
    const wchar_t* key = sheetName ? sheetName : m_sStyleSheetName.GetData();
    CUIStringMap* sheet = static_cast<CUIStringMap*>(m_mStyleSheets.Find(key));
    if (sheet || !create) return sheet;
    sheet = new (std::nothrow) CUIStringMap();
    // A sheet the map did not take has no other owner, so it is deleted here.
    if (sheet && !m_mStyleSheets.Insert(key, sheet)) {
        delete sheet;
        sheet = nullptr;
    }
    return sheet;
}

void CPaintManagerUI::FreeStyle(CUIStringMap* style)
{
    if (!style) return;
    for (int i = 0; i < style->GetSize(); ++i) delete static_cast<CUIString*>(style->Find(style->GetAt(i), false));
    delete style;
}

// Frees the styles but not the sheet object: RemoveStyle keeps the emptied sheet registered, and
// the other callers delete it themselves.
void CPaintManagerUI::FreeStyleSheet(CUIStringMap* sheet)
{
    if (!sheet) return;
    for (int i = 0; i < sheet->GetSize(); ++i) FreeStyle(static_cast<CUIStringMap*>(sheet->Find(sheet->GetAt(i), false)));
    sheet->RemoveAll(sheet->GetBucketCount());
}

// Creates the sheet and the style on the way if they are missing, so a failure at a later step can
// leave an empty one behind.
bool CPaintManagerUI::AddStyle(const wchar_t* styleName, const wchar_t* attrName, const wchar_t* value,
                               const wchar_t* sheetName)
{
    if (!styleName || !attrName) return false;
    CUIStringMap* sheet = StyleSheet(sheetName, true);
    if (!sheet) return false;
    CUIStringMap* style = static_cast<CUIStringMap*>(sheet->Find(styleName));
    if (!style) {
        style = new (std::nothrow) CUIStringMap();
        if (!style) return false;
        if (!sheet->Insert(styleName, style)) {
            delete style;
            return false;
        }
    }
    CUIString* text = new (std::nothrow) CUIString(value);
    if (!text) return false;
    // Set hands back the value it displaced, which is freed here when an attribute is given a
    // second time.
    delete static_cast<CUIString*>(style->Set(attrName, text));
    return true;
}

// Looks up without creating anything. The map still belongs to its sheet, so the pointer is good
// only until that style or sheet is removed.
CUIStringMap* CPaintManagerUI::GetStyle(const wchar_t* styleName, const wchar_t* sheetName)
{
    if (!styleName) return nullptr;
    CUIStringMap* sheet = StyleSheet(sheetName, false);
    return sheet ? static_cast<CUIStringMap*>(sheet->Find(styleName)) : nullptr;
}

// A null style name empties the whole sheet, which stays registered and can still be selected.
void CPaintManagerUI::RemoveStyle(const wchar_t* styleName, const wchar_t* sheetName)
{
    CUIStringMap* sheet = StyleSheet(sheetName, false);
    if (!sheet) return;
    if (!styleName) {
        FreeStyleSheet(sheet);
        return;
    }
    CUIStringMap* style = static_cast<CUIStringMap*>(sheet->Find(styleName, false));
    if (!style) return;
    sheet->Remove(styleName);
    FreeStyle(style);
}

// A null `from` is the default sheet here, not the current one. Values are copied one by one
// through AddStyle, so the sheets share no strings; attributes already in the target are
// overwritten, its others stay, and a style without attributes is not carried over.
bool CPaintManagerUI::InheritStyleSheet(const wchar_t* from, const wchar_t* into)
{
    CUIStringMap* source = static_cast<CUIStringMap*>(m_mStyleSheets.Find(from ? from : L"", false));
    if (!source) return false;
    const CUIString target(into);
    for (int i = 0; i < source->GetSize(); ++i) {
        const wchar_t* styleName = source->GetAt(i);
        CUIStringMap* style = static_cast<CUIStringMap*>(source->Find(styleName, false));
        for (int j = 0; style && j < style->GetSize(); ++j) {
            const wchar_t* attribute = style->GetAt(j);
            const CUIString* value = static_cast<const CUIString*>(style->Find(attribute, false));
            AddStyle(styleName, attribute, value ? value->GetData() : L"", target);
        }
    }
    return true;
}

// A named sheet must exist, or the selection stays as it was; null selects the default sheet
// without looking for it. The window hears of the change by a posted message, so it reacts after
// this returns.
bool CPaintManagerUI::SelectStyleSheet(const wchar_t* sheetName, bool post)
{
    if (sheetName) {
        if (!m_mStyleSheets.Find(sheetName)) return false;
        m_sStyleSheetName = sheetName;
    } else {
        m_sStyleSheetName.Empty();
    }
    if (post && m_hWndPaint && !m_bRetired) PostMessageW(m_hWndPaint, WM_SKINUI_STYLESHEET, 0, 0);
    return true;
}

// Refuses the current sheet; a sheet that does not exist counts as removed.
bool CPaintManagerUI::RemoveStyleSheet(const wchar_t* sheetName)
{
    const CUIString name(sheetName);
    if (name == m_sStyleSheetName) return false;
    CUIStringMap* sheet = static_cast<CUIStringMap*>(m_mStyleSheets.Find(name, false));
    if (!sheet) return true;
    m_mStyleSheets.Remove(name);
    FreeStyleSheet(sheet);
    delete sheet;
    return true;
}

void CPaintManagerUI::RemoveAllStyleSheets()
{
    if (m_mStyleSheets.GetSize() > 0) {
        // The first sheet in map order becomes current, the others go.
        const CUIString first = m_mStyleSheets.GetAt(0);
        // RemoveStyleSheet refuses the current sheet, so selecting this one protects it while the
        // loop removes the others.
        SelectStyleSheet(first.IsEmpty() ? nullptr : first.GetData(), true);
        while (m_mStyleSheets.GetSize() > 1) {
            // Picks a sheet other than `first`, wherever that now sits in map order. With three
            // sheets, two passes leave only `first`. The name is copied because the map's own key
            // goes away with the entry.
            const CUIString name = m_mStyleSheets.GetAt(first == m_mStyleSheets.GetAt(0) ? 1 : 0);
            RemoveStyleSheet(name);
        }
    }
    // Then the last sheet and the map itself.
    for (int i = 0; i < m_mStyleSheets.GetSize(); ++i) {
        // This sheet is still the current one, so RemoveStyleSheet would not take it. Its name
        // stays selected, and a later AddStyle without a sheet name creates it again.
        CUIStringMap* sheet = static_cast<CUIStringMap*>(m_mStyleSheets.Find(m_mStyleSheets.GetAt(i), false));
        FreeStyleSheet(sheet);
        delete sheet;
    }
    m_mStyleSheets.RemoveAll(m_mStyleSheets.GetBucketCount());
}

} // namespace SkinUI

#pragma once
// A multi-column row whose cells may show a check box and an icon in front
// of their text. A press on a check box toggles it ("list_check_click",
// with the row index and the column) and then counts as a press on the row;
// a double click sends "list_item_dbclick" with the column under the mouse.
//   ListImageTextElementUI.cpp       column settings, hit test, events
//   ListImageTextElementUIPaint.cpp  cell geometry and painting
#include "Controls/List/ListTextElementUI.h"
#include "Utils/UIValArray.h"

namespace SkinUI {

class CListImageTextElementUI : public CListTextElementUI {
public:
    // Bits of a hit test's flags.
    static const UINT kHitCell = 2;
    static const UINT kHitCheckBox = 4;

    CListImageTextElementUI();
    ~CListImageTextElementUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ListImageTextElementUI"; }
    void* GetInterface(const wchar_t* name) override;
    void DoEvent(TControlEvent& event) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;

    // Per-column settings; a column never set has none.
    void SetIcon(int column, const wchar_t* image);
    void SetSelectedIcon(int column, const wchar_t* image);
    void SetCheckBoxImage(int column, const wchar_t* image);
    void SetCheckedImage(int column, const wchar_t* image);
    void SetCheckBox(int column, bool hasCheckBox);
    bool HasCheckBox(int column) const { return ByteAt(m_aCheckBoxes, column); }
    // Ignored without an owner list or for a column the list does not have.
    void SetChecked(int column, bool checked);
    bool IsChecked(int column) const { return ByteAt(m_aChecked, column); }

    // The column under a point (-1 for none); flags get kHitCell, and
    // kHitCheckBox when the point is on that cell's check box.
    int HitTest(POINT pt, UINT* flags) const;
    // The parts of a column's content rectangle.
    RECT CheckBoxRect(int column, const RECT& content) const;
    RECT IconRect(int column, const RECT& content) const;
    RECT TextRect(int column, const RECT& content) const;

private:
    static bool ByteAt(const CUIValArray& bytes, int column);
    static const CUIString* StringAt(const CUIPtrArray& strings, int column);
    static void SetStringAt(CUIPtrArray& strings, int column, const wchar_t* text);
    static void FreeStrings(CUIPtrArray& strings);
    // Draws an image into a rectangle; an image that fails is emptied.
    void DrawCellImage(HDC hDC, CUIPtrArray& strings, int column, const RECT& rc);

    CUIPtrArray m_aIcons;
    CUIPtrArray m_aSelectedIcons;
    CUIValArray m_aCheckBoxes;
    CUIValArray m_aChecked;
    CUIPtrArray m_aCheckBoxImages;
    CUIPtrArray m_aCheckedImages;
};

} // namespace SkinUI

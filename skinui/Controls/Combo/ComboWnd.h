#pragma once
// The drop-down of a combo: a borderless tool popup below (or above) the
// combo that borrows the combo's rows into a scrolling vertical layout while
// it is open and gives them back when it closes. Return, Escape, a click on
// a row, a new selection or losing the focus close it. It deletes itself
// at its final message, which waits while the stack holds it
// (DispatchScope.h), however the window and the combo went.
#include "Core/PaintManagerUI.h"
#include "Core/WindowWnd.h"

namespace SkinUI {

class CComboUI;
class CControlUI;
class CVerticalLayoutUI;

class CComboWnd : public CWindowWnd {
public:
    CComboWnd();

    // Places, creates and shows the popup for the combo; false when the
    // window could not be made.
    bool Init(CComboUI* owner);
    // Scrolls the layout so that the row at `index` is inside the list.
    void EnsureVisible(int index);

    // The combo is being destroyed: its rows go back to it at once and the
    // window closes without it. The combo stays what this object names (its
    // memory waits like everything destroyed); nothing is asked of it again.
    void OwnerGone();
    // The combo removes a row while the popup shows it.
    void ForgetRow(CControlUI* row);

    const wchar_t* GetWindowClassName() const override { return L"ComboWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

    CPaintManagerUI& GetPaintManager() { return m_pm; }
    CVerticalLayoutUI* GetLayout() const { return m_pLayout; }

private:
    // The combo, or null once it is being destroyed.
    CComboUI* Owner() const { return m_bOwnerGone ? nullptr : m_pOwner; }
    void OnCreate();
    // Hands the borrowed rows back to the combo's manager and parent.
    void ReturnRows();
    // The popup's rectangle in screen coordinates.
    RECT PopupRect() const;

    CPaintManagerUI m_pm;
    CComboUI* m_pOwner;
    bool m_bOwnerGone;
    CVerticalLayoutUI* m_pLayout;
    int m_iOldSel;
};

} // namespace SkinUI

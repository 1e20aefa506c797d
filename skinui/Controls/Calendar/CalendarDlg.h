#pragma once
// The calendar drop-down: a borderless pop-up that a button with a
// "calendarname" opens below itself (above it near the bottom of the work
// area). When a day or the today button is chosen, the date goes into the
// control the button names ("calendardestname"), into the button's user
// data and out as the button's own "OnSelcetDay"; then the pop-up closes.
// Esc and losing the focus close it too. It deletes itself at its final
// message, which waits while the stack holds it (DispatchScope.h).
#include "Core/PaintManagerUI.h"
#include "Core/UIInterfaces.h"
#include "Core/WindowWnd.h"

namespace SkinUI {

class CButtonUI;
class CCalendarUI;

class CCalendarDlg : public CWindowWnd, public INotifyUI, public IMessageFilterUI {
public:
    // Creates and shows the pop-up for the button.
    explicit CCalendarDlg(CButtonUI* owner);

    const wchar_t* GetWindowClassName() const override { return L"CCalendarDlg"; }
    UINT GetClassStyle() const override { return 0; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyMsg& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;

    CCalendarUI* GetCalendar() const { return m_pCalendar; }
    CPaintManagerUI& GetPaintManager() { return m_pm; }

    // The skin the pop-up builds.
    static const wchar_t* const kSkin;

private:
    void OnCreate();
    LRESULT OnNcHitTest(LPARAM lParam);
    // The pop-up's rectangle on the screen, below or above the button.
    RECT PopupRect() const;
    // The button's destruction while the pop-up is open.
    bool OnOwnerDestroy(void* param, long value);

    CCalendarUI* m_pCalendar;
    CButtonUI* m_pOwner;
    CPaintManagerUI m_pm;
};

} // namespace SkinUI

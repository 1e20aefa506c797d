#pragma once
// The base of every skinned window. On WM_CREATE it builds the window's
// control tree from its skin (a folder, a zip file, a zip or an XML file in
// the program's resources) into its own paint manager; afterwards it turns
// the window's messages into calls of one virtual handler per message, so a
// derived window overrides only what it needs. The window has no system
// frame: the skin's caption area drags it, Escape closes it, and the skin's
// buttons "closebtn", "minbtn", "maxbtn" and "restorebtn" close, minimise,
// maximise and restore it. It is not sized by dragging its edges.
// The class's behaviour is spread over three source files:
//   WindowImplBase.cpp        dispatch, notifications, the Escape filter
//   WindowImplBaseCreate.cpp  building the skin on WM_CREATE
//   WindowImplBaseFrame.cpp   caption, maximised size, region, system commands
#include <windows.h>

#include "Core/DelegateList.h"
#include "Core/DialogBuilder.h"
#include "Core/NotifyPump.h"
#include "Core/PaintManagerUI.h"
#include "Core/UIInterfaces.h"
#include "Core/WindowWnd.h"
#include "Utils/UIString.h"

namespace SkinUI {

// Where a window's skin comes from (GetResourceType).
enum UILIB_RESOURCETYPE {
    UILIB_FILE = 1,      // skin files in the resource folder
    UILIB_ZIP = 2,       // a zip file in the resource folder
    UILIB_RESOURCE = 3,  // an XML skin in the program's resources (type "xml")
    UILIB_ZIPRESOURCE = 4,  // a zip in the program's resources (type "ZIPRES")
};

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override;

    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // Detaches this window from its paint manager; a derived window that
    // owns itself deletes itself here.
    void OnFinalMessage(HWND hWnd) override;

    // Called once the skin's tree is attached.
    virtual void InitWindow() {}
    // The caption buttons "closebtn", "minbtn", "maxbtn" and "restorebtn".
    virtual void OnClick(TNotifyMsg& msg);

    // The skin: a folder below the program's folder and a file in it.
    virtual CUIString GetSkinFolder() = 0;
    virtual CUIString GetSkinFile() = 0;
    virtual UILIB_RESOURCETYPE GetResourceType() const { return UILIB_FILE; }
    virtual CUIString GetZipFileName() const { return CUIString(); }
    virtual const wchar_t* GetResourceId() const { return L""; }

    // One handler per message. Each gets `handled` set; a handler that
    // clears it passes the message on to HandleCustomMessage, the paint
    // manager and the previous window procedure.
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    // Every message without a handler of its own: the process-wide
    // message-event delegates.
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    // The window's style without a caption.
    virtual LONG GetStyle();

    // INotifyUI: the notify map (a "click" reaches OnClick) and virtual windows.
    void Notify(TNotifyMsg& msg) override;
    // IMessageFilterUI, a pre-message filter: Escape posts WM_CLOSE with
    // IDOK and still goes on to the focused control.
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    // IDialogBuilderCallback: the base knows no controls of its own.
    CControlUI* CreateControl(const wchar_t* className) override { return nullptr; }

    // Delegates offered every message that no handler took. Each gets a
    // TControlEvent whose type is the message number; one answering false
    // marks the message handled.
    static CDelegateList& MessageEvents();

    CPaintManagerUI& GetPaintManager() { return m_pm; }

    // The maximised position and size of WM_GETMINMAXINFO: the monitor's
    // work area, placed relative to the monitor.
    static void FillMaximisedPlacement(const MONITORINFO& monitor, MINMAXINFO& info);

    SKINUI_DECLARE_NOTIFY_MAP()

protected:
    CPaintManagerUI m_pm;
};

} // namespace SkinUI

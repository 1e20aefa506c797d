#pragma once
// A control that embeds an ActiveX (OLE) object in a skinned window. The
// object is created from a class identifier (optionally through a named
// module) and kept sized and shown with the control: windowless objects draw
// into the paint window and get its messages through this control's message
// filter, windowed ones live in a CActiveXWnd child window. The object talks
// to a CActiveXCtrl site.
//   ActiveXUI.cpp        attributes, layout, painting, release
//   ActiveXUICreate.cpp  creating the object, windowless message routing
#include <windows.h>
#include <ole2.h>

#include "Core/ControlUI.h"
#include "Core/UIInterfaces.h"

namespace SkinUI {

class CActiveXCtrl;

class CActiveXUI : public CControlUI, public IMessageFilterUI {
public:
    CActiveXUI();
    ~CActiveXUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ActiveXUI"; }
    void* GetInterface(const wchar_t* name) override;
    void SetPos(RECT rc) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    // Releases the object and the site (through the deferral); the result
    // is that of removing the message filter.
    virtual bool ReleaseControl();
    // Creates the object; false when that failed (creation is then not
    // tried again until a class identifier is stored anew).
    virtual bool DoCreateControl();

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;

    // A text starting with "{" is a class identifier, any other a ProgID.
    bool CreateControl(const wchar_t* clsidOrProgId);
    bool CreateControl(const CLSID& clsid);
    HRESULT GetControl(const IID& iid, void** ppv);
    CLSID GetClsid() const { return m_clsid; }
    CUIString GetModuleName() const { return m_sModuleName; }
    void SetModuleName(const wchar_t* name) { m_sModuleName = name ? name : L""; }
    bool IsDelayCreate() const { return m_bDelayCreate; }
    void SetDelayCreate(bool delay);
    bool IsCreated() const { return m_bCreated; }
    // The window the object is shown in: the paint window for a windowless
    // object, the child window for a windowed one, null while none is.
    HWND GetHostWindow() const { return m_hwndHost; }
    void SetHostWindow(HWND window) { m_hwndHost = window; }
    CActiveXCtrl* GetSite() const { return m_pControl; }

    // The site's in-place activation registers the control's windowless
    // message routing; it is registered once however often that happens.
    void RegisterMessageFilter();

protected:
    // Releases the hosted object (which may call back) and the filter.
    void Teardown() override;

    // Gives the in-place object the control's rectangle (moved to 0,0 for a
    // windowed object) when it has not had exactly that one yet.
    void UpdateObjectRects();

    CLSID m_clsid;
    CUIString m_sModuleName;
    bool m_bCreated;
    bool m_bDelayCreate;
    IOleObject* m_pUnk;
    CActiveXCtrl* m_pControl;
    HWND m_hwndHost;

    // Its message filter goes with the manager's other tables.
    void LeaveManager(CPaintManagerUI* manager) override;

    // A control that ended has let its object and site go (they stay named).
    bool m_bLetGo;

private:
    bool m_bFilterRegistered;
    RECT m_rcObject;
};

} // namespace SkinUI

#pragma once
// The system web browser object embedded through the ActiveX host, with a
// home page and automatic navigation to it, and keyboard accelerator
// routing. What the browser calls back on (the event sink, the document
// host, the service provider, the command target) lives on a
// CWebBrowserCallbacks of its own, which the browser may hold longer than
// the control lives. Events and document-host questions go to an optional
// CWebBrowserEventHandler.
#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
#include <mshtmhst.h>

#include "Controls/ActiveXUI.h"
#include "Controls/WebBrowserCallbacks.h"
#include "Core/WebBrowserEventHandler.h"

namespace SkinUI {

class CWebBrowserUI : public CActiveXUI, public ITranslateAccelerator {
public:
    CWebBrowserUI();
    ~CWebBrowserUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"WebBrowserUI"; }
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool ReleaseControl() override;
    bool DoCreateControl() override;

    void SetHomePage(const wchar_t* url) { m_sHomePage = url ? url : L""; }
    CUIString GetHomePage() const { return m_sHomePage; }
    void SetAutoNavigation(bool autoNavigation) { m_bAutoNavi = autoNavigation; }
    bool IsAutoNavigation() const { return m_bAutoNavi; }
    void SetWebBrowserEventHandler(CWebBrowserEventHandler* handler) { m_pWebBrowserEventHandler = handler; }
    CWebBrowserEventHandler* GetWebBrowserEventHandler() const { return m_pWebBrowserEventHandler; }
    IWebBrowser2* GetWebBrowser2() const { return m_pWebBrowser2; }
    // What the browser calls back on (no reference is added).
    CWebBrowserCallbacks* GetCallbacks() const { return m_pCallbacks; }
    void Navigate2(const wchar_t* url);

    // Makes the callbacks the UI handler of the browser's document, when
    // there is a document (after each completed navigation).
    void InstallUIHandler();

    // ITranslateAccelerator (the paint manager's): keys for the browser
    // while the focus is inside it.
    LRESULT TranslateAccelerator(MSG* pMsg) override;

protected:
    // Detaches the callbacks and lets the browser and this control's
    // reference to the callbacks go (through the deferral).
    void Teardown() override;
    // Its accelerator goes with the manager's other tables.
    void LeaveManager(CPaintManagerUI* manager) override;

    // Connects (Advise) or disconnects (Unadvise) the event sink; the last
    // status, E_PENDING without an object.
    HRESULT RegisterEventHandler(bool advise);
    // Takes the UI handler back from the document it was handed to, so the
    // document does not keep calling for a control that has gone.
    void RemoveUIHandler();

    IWebBrowser2* m_pWebBrowser2;
    CWebBrowserCallbacks* m_pCallbacks;
    DWORD m_dwCookie;
    CUIString m_sHomePage;
    bool m_bAutoNavi;
    CWebBrowserEventHandler* m_pWebBrowserEventHandler;
    // The document the callbacks are the UI handler of (one reference).
    ICustomDoc* m_pHandledDoc;
};

} // namespace SkinUI

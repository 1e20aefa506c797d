#pragma once
// CPowerPointMgrImpl: the automation driver of one presentation program,
// PowerPoint (kind 1, "PowerPoint.Application") or WPS Presentation (kind 2,
// "KWPP.Application", else "WPP.Application"), driven by late-bound calls.
//
// It caches the application and, below it, the active presentation, its
// slides, its slide-show settings, its slide-show window and that window's
// view. Every cached object is read again before it is used, so a change
// made in the program since the last read is seen.
//
// Threads: every operation runs under the owning CPowerPointMgr's lock.
// OnEvent is the exception: COM calls it on a thread of its own while the
// program waits for it, possibly in the middle of a command that holds the
// lock, so it never takes the lock; it asks for the re-read of the cached
// objects that the next holder of the lock carries out
// (ApplyPendingRefresh).
//
// A program whose process ended answers every call with an RPC failure:
// the driver then lets go of all its objects (reading as "no
// presentation"), and the owner attaches again (Init) on its next command.
#include "BaseNotify.h"
#include "ComRef.h"

#include <ocidl.h>
#include <windows.h>

#include <atomic>
#include <string>

class CPowerPointEventSink;

class CPowerPointMgrImpl : public BaseNotify {
public:
    enum { KIND_POWERPOINT = 1, KIND_WPS = 2 };

    // Receives a driver's handled events (the id mapped to the PowerPoint
    // meaning), after the driver asked for its re-read.
    class CPowerPointEventNotify {
    public:
        virtual void OnPowerPointEvent(CPowerPointMgrImpl* driver, int eventId) = 0;

    protected:
        ~CPowerPointEventNotify() = default;
    };

    CPowerPointMgrImpl(int kind, CPowerPointEventNotify* listener);
    CPowerPointMgrImpl(const CPowerPointMgrImpl&) = delete;
    CPowerPointMgrImpl& operator=(const CPowerPointMgrImpl&) = delete;
    ~CPowerPointMgrImpl();

    int GetKind() const { return m_nKind; }
    bool HasApplication() const { return bool(m_pApplication); }
    bool HasActivePresentation() const { return bool(m_pActivePresentation); }

    // Creates or attaches to the application, subscribes to its events and
    // reads the version.
    HRESULT Init();
    HRESULT CreateApp();
    // The program's version, kept once read; an empty text is read again.
    std::wstring GetVersion();

    // Each re-reads one cached object from its parent; a failed read, or a
    // missing parent (E_FAIL), leaves the object null.
    HRESULT RefreshActivePresentation();
    HRESULT RefreshSlides();
    HRESULT RefreshSlideShowSettings();
    HRESULT RefreshSlideShowWindow();
    HRESULT RefreshView();
    void ReleaseActivePresentation() { m_pActivePresentation.Reset(); }

    bool IsInSlideShow();
    int GetSlideCount();
    int GetCurrentShowPosition();
    // Runs the show of the active presentation and raises its window.
    HRESULT RunShow();
    // Tells the view of the running show "Next", "Previous", "First", "Last" or "Exit".
    HRESULT ShowCommand(const wchar_t* method);

    static HWND FindShowWindow(int kind);
    // Raises the other program's show window, then this one's on top of it.
    void BringShowToFront();

    // Releases the view, window, settings, slides, presentation and application, in this order.
    void ReleaseAll();
    // Ends the event subscription (telling the program when it still runs)
    // and releases every object.
    void Disconnect(bool programAlive);
    // Re-reads every cached object when an event asked for it.
    void ApplyPendingRefresh();

    // The PowerPoint meaning of an application event of a program of `kind`,
    // or 0 for an event that is ignored; `windowState` is the "WindowState"
    // of the window passed with a WPS window activation.
    static int MapEvent(int kind, DISPID id, int windowState);
    void OnEvent(DISPID dispId, DISPPARAMS* params) override;

private:
    HRESULT Refresh(IDispatch* parent, const wchar_t* name, CComRef<IDispatch>& cached);
    void RefreshAll();
    // An integer property of `object`; 0 without the object or when it cannot be read.
    int ReadInt(IDispatch* object, const wchar_t* name);
    // Lets go of the program when `hr` says its process has gone.
    void NoteFailure(HRESULT hr);
    HRESULT Subscribe();
    void Unsubscribe(bool programAlive);

    int m_nKind;
    CComRef<IDispatch> m_pApplication;
    CComRef<IDispatch> m_pActivePresentation;
    CComRef<IDispatch> m_pSlides;
    CComRef<IDispatch> m_pSlideShowSettings;
    CComRef<IDispatch> m_pSlideShowWindow;
    CComRef<IDispatch> m_pView;
    std::wstring m_strVersion;
    // The event subscription.
    DWORD m_dwCookie = 0;
    CComRef<IConnectionPoint> m_pConnectionPoint;
    CPowerPointEventSink* m_pSink = nullptr;
    CPowerPointEventNotify* m_pListener;
    std::atomic<bool> m_bRefreshPending{false};
};

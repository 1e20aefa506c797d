// The driver's application, its cached objects, the state reads and the
// show commands.
#include "PowerPointMgrImpl.h"

#include "DispatchCall.h"
#include "PptLog.h"
#include "PowerPointEventSink.h"

#include <oleauto.h>

#include <vector>

namespace {

const wchar_t* const kWpsVersionKey = L"Software\\Kingsoft\\Office\\6.0\\common";

const wchar_t* ProgramName(int kind) { return kind == CPowerPointMgrImpl::KIND_WPS ? L"WPS" : L"PowerPoint"; }

// The "Version" text of WPS, whatever the stored length: a value stored
// without its terminator, or with an odd byte count, still ends where its
// bytes end. A value that is not text reads as empty.
std::wstring ReadWpsVersion()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kWpsVersionKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return L"";
    std::wstring text;
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueExW(key, L"Version", nullptr, &type, nullptr, &size);
    // The value may grow between the two reads: ask again for the new size.
    for (int attempt = 0; attempt < 4 && rc == ERROR_SUCCESS; ++attempt) {
        if (type != REG_SZ && type != REG_EXPAND_SZ) break;
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
        DWORD got = DWORD((buffer.size() - 1) * sizeof(wchar_t));
        rc = RegQueryValueExW(key, L"Version", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got);
        if (rc == ERROR_MORE_DATA) {
            size = got;
            rc = ERROR_SUCCESS;
            continue;
        }
        if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
            buffer[got / sizeof(wchar_t)] = L'\0';
            text = buffer.data();
        }
        break;
    }
    RegCloseKey(key);
    return text;
}

} // namespace

CPowerPointMgrImpl::CPowerPointMgrImpl(int kind, CPowerPointEventNotify* listener)
    : m_nKind(kind), m_pListener(listener)
{
}

CPowerPointMgrImpl::~CPowerPointMgrImpl()
{
    // The owner disconnects on its task thread; this only makes sure no
    // event reaches a driver that is gone.
    Unsubscribe(false);
}

HRESULT CPowerPointMgrImpl::Init()
{
    const HRESULT hr = CreateApp();
    if (m_pApplication) Subscribe();
    GetVersion();
    return hr;
}

HRESULT CPowerPointMgrImpl::CreateApp()
{
    CLSID clsid;
    HRESULT hr;
    if (m_nKind == KIND_POWERPOINT) {
        hr = CLSIDFromProgID(L"PowerPoint.Application", &clsid);
    } else {
        hr = CLSIDFromProgID(L"KWPP.Application", &clsid);
        if (FAILED(hr)) hr = CLSIDFromProgID(L"WPP.Application", &clsid);
    }
    if (FAILED(hr)) return hr;
    // A running program is attached through the running object table
    // first: the system's class table may still name a process of the
    // program that has ended, and creating would then fail until a restart.
    IDispatch* application = nullptr;
    IUnknown* running = nullptr;
    if (SUCCEEDED(GetActiveObject(clsid, nullptr, &running)) && running) {
        hr = running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&application));
        running->Release();
    }
    if (!application) {
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&application));
        if (FAILED(hr)) return hr;
    }
    m_pApplication.Reset(application);
    RefreshAll();
    return S_OK;
}

std::wstring CPowerPointMgrImpl::GetVersion()
{
    if (!m_strVersion.empty()) return m_strVersion;
    if (m_nKind == KIND_WPS) {
        m_strVersion = ReadWpsVersion();
    } else if (m_pApplication) {
        std::wstring version;
        const HRESULT hr = DispatchGetText(m_pApplication.Get(), L"Version", version);
        if (SUCCEEDED(hr))
            m_strVersion = version;
        else
            NoteFailure(hr);
    }
    return m_strVersion;
}

HRESULT CPowerPointMgrImpl::Refresh(IDispatch* parent, const wchar_t* name, CComRef<IDispatch>& cached)
{
    // Without its parent the object is gone too: a view kept from a show
    // that has ended would read as a show still running.
    if (!parent) {
        cached.Reset();
        return E_FAIL;
    }
    IDispatch* fresh = nullptr;
    const HRESULT hr = DispatchGetObject(parent, name, &fresh);
    if (FAILED(hr)) {
        cached.Reset();
        NoteFailure(hr);
        return hr;
    }
    cached.Reset(fresh);
    return S_OK;
}

HRESULT CPowerPointMgrImpl::RefreshActivePresentation()
{
    return Refresh(m_pApplication.Get(), L"ActivePresentation", m_pActivePresentation);
}

HRESULT CPowerPointMgrImpl::RefreshSlides() { return Refresh(m_pActivePresentation.Get(), L"Slides", m_pSlides); }

HRESULT CPowerPointMgrImpl::RefreshSlideShowSettings()
{
    return Refresh(m_pActivePresentation.Get(), L"SlideShowSettings", m_pSlideShowSettings);
}

HRESULT CPowerPointMgrImpl::RefreshSlideShowWindow()
{
    return Refresh(m_pActivePresentation.Get(), L"SlideShowWindow", m_pSlideShowWindow);
}

HRESULT CPowerPointMgrImpl::RefreshView() { return Refresh(m_pSlideShowWindow.Get(), L"View", m_pView); }

void CPowerPointMgrImpl::RefreshAll()
{
    RefreshActivePresentation();
    RefreshSlides();
    RefreshSlideShowSettings();
    RefreshSlideShowWindow();
    RefreshView();
}

void CPowerPointMgrImpl::ApplyPendingRefresh()
{
    if (m_bRefreshPending.exchange(false)) RefreshAll();
}

bool CPowerPointMgrImpl::IsInSlideShow()
{
    if (!m_pApplication) return false;
    RefreshActivePresentation();
    RefreshSlideShowWindow();
    RefreshView();
    return bool(m_pView);
}

int CPowerPointMgrImpl::ReadInt(IDispatch* object, const wchar_t* name)
{
    if (!object) return 0;
    int value = 0;
    const HRESULT hr = DispatchGetInt(object, name, value);
    if (SUCCEEDED(hr)) return value;
    NoteFailure(hr);
    return 0;
}

int CPowerPointMgrImpl::GetSlideCount()
{
    if (!m_pApplication) return 0;
    RefreshActivePresentation();
    RefreshSlides();
    return ReadInt(m_pSlides.Get(), L"Count");
}

int CPowerPointMgrImpl::GetCurrentShowPosition()
{
    if (!m_pApplication) return 0;
    RefreshActivePresentation();
    RefreshSlideShowWindow();
    RefreshView();
    return ReadInt(m_pView.Get(), L"CurrentShowPosition");
}

HRESULT CPowerPointMgrImpl::RunShow()
{
    RefreshActivePresentation();
    RefreshSlideShowSettings();
    if (!m_pSlideShowSettings) return E_FAIL;
    const HRESULT hr = DispatchCallMethod(m_pSlideShowSettings.Get(), L"Run");
    NoteFailure(hr);
    BringShowToFront();
    return hr;
}

HRESULT CPowerPointMgrImpl::ShowCommand(const wchar_t* method)
{
    if (!m_pView) return E_FAIL;
    const HRESULT hr = DispatchCallMethod(m_pView.Get(), method);
    NoteFailure(hr);
    return hr;
}

void CPowerPointMgrImpl::ReleaseAll()
{
    m_pView.Reset();
    m_pSlideShowWindow.Reset();
    m_pSlideShowSettings.Reset();
    m_pSlides.Reset();
    m_pActivePresentation.Reset();
    m_pApplication.Reset();
}

void CPowerPointMgrImpl::Disconnect(bool programAlive)
{
    Unsubscribe(programAlive);
    ReleaseAll();
    m_bRefreshPending = false;
}

void CPowerPointMgrImpl::NoteFailure(HRESULT hr)
{
    if (!IsProgramGone(hr) || !m_pApplication) return;
    PPT_LOG(LOG_WARN, L"CPowerPointMgrImpl::NoteFailure %s is gone (0x%08lX), attach again on the next command.",
            ProgramName(m_nKind), static_cast<unsigned long>(hr));
    Disconnect(false);
}

// The stand-in ActiveX module (ActiveXStandin.dll): an in-process server of
// three classes of CStandinControl, for the toolkit's ActiveX host tests.
//
//   {6F1C2A10-5B7E-4E21-9C33-0A1B2C3D4E01} "PondraStandin.Windowless"
//   {6F1C2A10-5B7E-4E21-9C33-0A1B2C3D4E02} "PondraStandin.Windowed"
//   {6F1C2A10-5B7E-4E21-9C33-0A1B2C3D4E03} windowless, never registered:
//       reached only through the module's own DllGetClassObject
//
// DllRegisterServer / DllUnregisterServer write and remove the first two
// under HKEY_CLASSES_ROOT (Wine ignores per-user classes). StandinCallLog
// returns every call the controls received since the last
// StandinResetCallLog, one per line. StandinFireOn(call, window, message,
// fail) makes every control fire an event from the calls named `call`
// ("SetExtent", "SetObjectRects"; null for none): the message is sent to
// the window (wParam: how many times so far) before the call returns, and
// with `fail` the call then fails.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <string>

#include "StandinControl.h"
#include "StandinLog.h"

namespace {

// DllGetClassObject compares these binary ids, while registration writes the text forms in
// kRegistered. The two forms must name the same class, or COM would look up an id that the module
// then refuses.
const CLSID kWindowlessClsid = {0x6F1C2A10, 0x5B7E, 0x4E21, {0x9C, 0x33, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x01}};
const CLSID kWindowedClsid = {0x6F1C2A10, 0x5B7E, 0x4E21, {0x9C, 0x33, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x02}};
const CLSID kModuleOnlyClsid = {0x6F1C2A10, 0x5B7E, 0x4E21, {0x9C, 0x33, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x03}};

struct TRegisteredClass {
    const CLSID* clsid;
    const wchar_t* clsidText;
    const wchar_t* progId;
};
const TRegisteredClass kRegistered[] = {
    {&kWindowlessClsid, L"{6F1C2A10-5B7E-4E21-9C33-0A1B2C3D4E01}", L"PondraStandin.Windowless"},
    {&kWindowedClsid, L"{6F1C2A10-5B7E-4E21-9C33-0A1B2C3D4E02}", L"PondraStandin.Windowed"},
};

HINSTANCE g_module = nullptr;
// Counts what keeps the module loaded: living factories, LockServer locks and every other
// StandinModuleAddRef. DllCanUnloadNow agrees to unloading only at zero.
LONG g_locks = 0;
CRITICAL_SECTION g_logLock;
std::wstring g_log;
// StandinCallLog returns a pointer into this copy, so logging more calls does not disturb a text
// being read. The next StandinCallLog overwrites it.
std::wstring g_logCopy;

// The event a test asked for; on the thread of the controls (the test's).
std::wstring g_fireCall;
HWND g_fireWindow = nullptr;
UINT g_fireMessage = 0;
bool g_fireFails = false;
WPARAM g_fired = 0;

class CStandinFactory : public IClassFactory {
public:
    // The count starts at 1 for the creator, who must call Release.
    explicit CStandinFactory(CStandinControl::Kind kind) : m_ref(1), m_kind(kind) { StandinModuleAddRef(); }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_ref)); }
    STDMETHOD_(ULONG, Release)() override
    {
        // The result is kept in a local because m_ref is gone once the object has deleted itself.
        const LONG count = InterlockedDecrement(&m_ref);
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        CStandinControl* control = new CStandinControl(m_kind);
        const HRESULT hr = control->QueryInterface(riid, ppv);
        // Done whether or not QueryInterface succeeded: it gives up the creator's reference,
        // leaving the caller with the one obtained through ppv.
        control->Release();
        return hr;
    }
    STDMETHOD(LockServer)(BOOL lock) override
    {
        if (lock)
            StandinModuleAddRef();
        else
            StandinModuleRelease();
        return S_OK;
    }

private:
    // Private, so outside code cannot delete a factory and has to go through Release.
    virtual ~CStandinFactory() { StandinModuleRelease(); }
    LONG m_ref;
    CStandinControl::Kind m_kind;
};

std::wstring ModulePath()
{
    // Zero-filled, so a failed call yields an empty path.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(g_module, path, MAX_PATH);
    return path;
}

// Writes one string value under HKEY_CLASSES_ROOT, creating the key if needed; a null name sets
// the key's default value.
bool SetKeyValue(const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    HKEY hkey = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hkey, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminator: "Apartment" has 9 characters, so (9 + 1) *
    // 2 = 20.
    const LONG rc = RegSetValueExW(hkey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(hkey);
    return rc == ERROR_SUCCESS;
}

} // namespace

HINSTANCE StandinModule()
{
    return g_module;
}

void StandinModuleAddRef()
{
    InterlockedIncrement(&g_locks);
}

void StandinModuleRelease()
{
    InterlockedDecrement(&g_locks);
}

void StandinLog(const std::wstring& line)
{
    EnterCriticalSection(&g_logLock);
    g_log += line;
    g_log += L"\n";
    LeaveCriticalSection(&g_logLock);
}

bool StandinFireOnCall(const wchar_t* call)
{
    // An empty g_fireCall means that no event is armed, so the call goes on normally.
    if (g_fireCall.empty() || g_fireCall != call) return false;
    // SendMessageW returns only after the window has handled the message, so the handler runs in
    // the middle of the control's call. The count rises first, so the first wParam is 1. The fail
    // flag is read afterwards, so a handler that calls StandinFireOn also changes this call's
    // result.
    SendMessageW(g_fireWindow, g_fireMessage, ++g_fired, 0);
    return g_fireFails;
}

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        // Must come before the first StandinLog or StandinCallLog, which enter this lock.
        InitializeCriticalSection(&g_logLock);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    CStandinControl::Kind kind;
    if (IsEqualCLSID(clsid, kWindowlessClsid))
        kind = CStandinControl::kWindowless;
    else if (IsEqualCLSID(clsid, kWindowedClsid))
        kind = CStandinControl::kWindowed;
    else if (IsEqualCLSID(clsid, kModuleOnlyClsid))
        kind = CStandinControl::kModuleOnly;
    else
        return CLASS_E_CLASSNOTAVAILABLE;
    CStandinFactory* factory = new CStandinFactory(kind);
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    // The factory starts at 1 and a successful QueryInterface makes it 2, so this leaves 1 for the
    // caller. After a failed one it drops to 0 and the factory is destroyed.
    factory->Release();
    return hr;
}

HRESULT WINAPI DllCanUnloadNow()
{
    return g_locks == 0 ? S_OK : S_FALSE;
}

HRESULT WINAPI DllRegisterServer()
{
    const std::wstring path = ModulePath();
    for (const TRegisteredClass& c : kRegistered) {
        const std::wstring clsidKey = std::wstring(L"CLSID\\") + c.clsidText;
        // Stops at the first value that cannot be written; those written before it stay in the
        // registry.
        if (!SetKeyValue(clsidKey, nullptr, c.progId) || !SetKeyValue(clsidKey + L"\\InprocServer32", nullptr, path) ||
            !SetKeyValue(clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment") ||
            !SetKeyValue(clsidKey + L"\\ProgID", nullptr, c.progId) ||
            !SetKeyValue(std::wstring(c.progId) + L"\\CLSID", nullptr, c.clsidText))
            return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT WINAPI DllUnregisterServer()
{
    for (const TRegisteredClass& c : kRegistered) {
        // Takes the subkeys too. The results are ignored, so unregistering classes that are not
        // registered also succeeds.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + c.clsidText).c_str());
        RegDeleteTreeW(HKEY_CLASSES_ROOT, c.progId);
    }
    return S_OK;
}

const wchar_t* WINAPI StandinCallLog()
{
    EnterCriticalSection(&g_logLock);
    g_logCopy = g_log;
    LeaveCriticalSection(&g_logLock);
    return g_logCopy.c_str();
}

void WINAPI StandinResetCallLog()
{
    EnterCriticalSection(&g_logLock);
    g_log.clear();
    LeaveCriticalSection(&g_logLock);
}

void WINAPI StandinFireOn(const wchar_t* call, HWND window, UINT message, BOOL fail)
{
    // A null call becomes the empty name, which disarms the event.
    g_fireCall = call ? call : L"";
    g_fireWindow = window;
    g_fireMessage = message;
    g_fireFails = fail != FALSE;
    // Each arming counts afresh, so its first message again carries 1.
    g_fired = 0;
}

} // extern "C"

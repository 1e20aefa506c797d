// Small system operations: own file version, data folder, Windows version
// name, the virtual monitor driver and the master volume.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "File.h"
#include "SystemMgr.h"

#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>

// Answers questions about the machine and the running program, and makes two changes to the
// system. The lookups degrade instead of failing: each has a fallback or leaves the caller's
// string as it was, so callers get no error text. The version stored in m_strFileVersion is what
// the update check later compares with the offered release. The volume function is a free function
// that uses no window state and sets up COM for itself.
int CMainWndDlg::GetFileVersion()
{
    wchar_t path[520] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, 520);
    // The query hands the resource's text back normalised: "1, 0, 0, 12"
    // and "1,0,0,12" both read 1.0.0.12.
    std::wstring version;
    // A return equal to the buffer size means the path was cut off, so 520 is refused just like 0.
    if (length && length < 520 && QueryFileVersionInfo(path, L"FileVersion", version) && !version.empty()) {
        m_strFileVersion = version.c_str();
        ENGINE_LOG(LOG_INFO, 0, L"Current file version: [%s]", version.c_str());
        return 1;
    }
    m_strFileVersion = L"1.0.0.x";
    ENGINE_LOG(LOG_WARN, 0, L"Get file version failed!");
    return 0;
}

void CMainWndDlg::GetAppDataPath(std::wstring& path)
{
    // Set first, so that every early return below still leaves a path ending in a backslash.
    path = L"\\pondra\\";
    LPITEMIDLIST folder = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_LOCAL_APPDATA, &folder)) || !folder) return;
    wchar_t longPath[MAX_PATH] = {};
    const BOOL found = SHGetPathFromIDListW(folder, longPath);
    // The caller owns the ID list; freeing it before the result is tested covers both outcomes.
    CoTaskMemFree(folder);
    if (!found) return;
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(longPath, shortPath, MAX_PATH);
    // With too small a buffer the call returns the size it needs, not a length written.
    if (!length || length >= MAX_PATH) return;
    path = std::wstring(shortPath) + L"\\pondra\\";
}

void CMainWndDlg::WindowsVersionName(int code, std::wstring& name)
{
    static const wchar_t* const kNames[] = {
        L"Windows",           L"Before Windows 2000",    L"Windows 2000",          L"Windows XP",
        L"Windows server 2003", L"Windows Vista",        L"Windows server 2008",   L"Windows server 2008 R2",
        L"Windows 7",         L"Windows 8",              L"Windows 8.1",           L"Windows server 2012",
        L"Windows 10",
    };
    // Code 12 gives "Windows 10"; -1 or 13 leaves name unchanged.
    if (code >= 0 && code < int(sizeof kNames / sizeof kNames[0])) name = kNames[code];
}

int CMainWndDlg::GetWindowsVersionName(std::wstring& name)
{
    const int code = GetWindowsVersion();
    WindowsVersionName(code, name);
    return code;
}

void CMainWndDlg::CheckVirtualMonitorDriver()
{
    if (GetWindowsVersion() != WINVER_CODE_WIN10) return;
    // OPEN_EXISTING makes this a pure presence test, so the handle is closed at once.
    const HANDLE device = CreateFileA("\\\\.\\VitualMonitor", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device != INVALID_HANDLE_VALUE) {
        CloseHandle(device);
        return;
    }
    // The script installs the driver that the extended-screen cast needs.
    const std::wstring script = std::wstring(m_strExeDir.GetData()) + L"PCCastDriver.bat";
    const HINSTANCE started = ShellExecuteW(nullptr, L"open", script.c_str(), nullptr, nullptr, SW_SHOW);
    // ShellExecuteW reports success by a value above 32; the script may still be running then.
    if (reinterpret_cast<INT_PTR>(started) <= 32)
        ENGINE_LOG(LOG_WARN, 0, L"Start [%s] failed, ret [%d].", script.c_str(),
                   int(reinterpret_cast<INT_PTR>(started)));
}

namespace {
struct ComRelease {
    // unique_ptr calls its deleter only for a non-null pointer, so no check is needed.
    void operator()(IUnknown* p) const { p->Release(); }
};
template <typename T> using ComPtr = std::unique_ptr<T, ComRelease>;
} // namespace

void MuteSystemVolume()
{
    // The calling thread may not have COM yet; balance what is done here.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        IMMDeviceEnumerator* rawEnumerator = nullptr;
        IMMDevice* rawDevice = nullptr;
        IAudioEndpointVolume* rawVolume = nullptr;
        if (SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                       __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&rawEnumerator)))) {
            ComPtr<IMMDeviceEnumerator> enumerator(rawEnumerator);
            if (SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eMultimedia, &rawDevice))) {
                ComPtr<IMMDevice> device(rawDevice);
                if (SUCCEEDED(device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                                               reinterpret_cast<void**>(&rawVolume)))) {
                    ComPtr<IAudioEndpointVolume> volume(rawVolume);
                    // This lowers the level itself and leaves the mute flag alone.
                    volume->SetMasterVolumeLevelScalar(0.0f, &GUID_NULL);
                }
            }
        }
    }
    // S_FALSE (COM already set up) also needs this call; a failed CoInitializeEx must not get one.
    // The inner block has released the interfaces by now.
    if (SUCCEEDED(com)) CoUninitialize();
}

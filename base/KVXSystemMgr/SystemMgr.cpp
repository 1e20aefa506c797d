/*
 * Works out the Windows version in three steps: GetVersionExW supplies the numbers and the product
 * type, CorrectFromKernel32 replaces the numbers, and ClassifyWindowsVersion maps them to a code.
 * Only a failing GetVersionExW ends this early; when kernel32.dll gives no usable version, the
 * reported numbers are classified as they are. The product type is taken from GetVersionExW in
 * either case.
 */
#include "SystemMgr.h"

#include "File.h"
#include "Log.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <string>

namespace {
const wchar_t* const kModule = L"KVXSystemMgr";
const char* const kSource = "..\\..\\src\\KVXSystemMgr\\SystemMgr.cpp";

// Major and minor from the operating system's own kernel32.dll; they stay as
// they were when the file cannot tell.
void CorrectFromKernel32(DWORD& major, DWORD& minor)
{
    wchar_t system[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, system, CSIDL_SYSTEM, FALSE)) {
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 1, L"[GetWindowsVersion] call SHGetSpecialFolderPath failed.");
        return;
    }
    std::wstring version;
    const std::wstring kernel32 = std::wstring(system) + L"\\kernel32.dll";
    if (!QueryFileVersionInfo(kernel32.c_str(), L"ProductVersion", version)) {
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 1, L"[GetWindowsVersion] call QueryFileVersionInfo failed.");
        return;
    }
    // The query also succeeds when the file lacks the string; the version is then still empty and
    // is caught here as having no dot.
    const size_t dot = version.find(L'.');
    if (dot == std::wstring::npos) {
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0,
                L"[GetWindowsVersion] detect the product version is invalid.");
        return;
    }
    major = static_cast<DWORD>(StrToIntW(version.substr(0, dot).c_str()));
    // StrToIntW stops at the first character that is not a digit, so the rest needs no cutting:
    // "10.0.19041.1" gives major 10, and "0.19041.1" gives minor 0.
    minor = static_cast<DWORD>(StrToIntW(version.substr(dot + 1).c_str()));
}
} // namespace

int ClassifyWindowsVersion(DWORD major, DWORD minor, BYTE productType)
{
    const bool workstation = productType == VER_NT_WORKSTATION;
    // The product type plays no part for 5.x. A pair without a match inside its branch, such as
    // 5.3 or 6.3 on a server, drops out of the chain to the final return.
    if (major == 5) {
        if (minor == 0) return WINVER_CODE_2000;
        if (minor == 1) return WINVER_CODE_XP;
        if (minor == 2) return WINVER_CODE_2003;
    } else if (major == 6) {
        if (minor == 0) return workstation ? WINVER_CODE_VISTA : WINVER_CODE_2008;
        if (minor == 1) return workstation ? WINVER_CODE_WIN7 : WINVER_CODE_2008R2;
        if (minor == 2) return workstation ? WINVER_CODE_WIN8 : WINVER_CODE_2012;
        if (minor == 3 && workstation) return WINVER_CODE_WIN81;
    } else if (major == 10 && minor == 0 && workstation) {
        return WINVER_CODE_WIN10;
    }
    return WINVER_CODE_UNKNOWN;
}

int GetWindowsVersion()
{
    OSVERSIONINFOEXW info = {};
    // The size tells GetVersionExW that this is the extended structure; with the size of the basic
    // one, wProductType would not be filled in.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) {
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 1, L"[GetWindowsVersion] call GetVersionEx failed.");
        return WINVER_CODE_UNKNOWN;
    }
    DWORD major = info.dwMajorVersion;
    DWORD minor = info.dwMinorVersion;
    CorrectFromKernel32(major, minor);
    KvxLogW(0, LOG_DEBUG, kModule, kSource, __LINE__, 0, L"[GetWindowsVersion] detect win version is [%d][%d].",
            static_cast<int>(major), static_cast<int>(minor));
    return ClassifyWindowsVersion(major, minor, info.wProductType);
}

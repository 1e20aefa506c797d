#pragma once
// Which Windows the program runs on, as one code:
//   0 not classified, 2 = 5.0, 3 = 5.1, 4 = 5.2, 5 = 6.0 workstation,
//   6 = 6.0 server, 7 = 6.1 server, 8 = 6.1 workstation, 9 = 6.2 workstation,
//   10 = 6.3 workstation, 11 = 6.2 server, 12 = 10.0 workstation (Windows 10).
// 6.3 server, 10.0 server and every other version give 0.
#include <windows.h>

enum WindowsVersionCode {
    WINVER_CODE_UNKNOWN = 0,
    WINVER_CODE_2000 = 2,
    WINVER_CODE_XP = 3,
    WINVER_CODE_2003 = 4,
    WINVER_CODE_VISTA = 5,
    WINVER_CODE_2008 = 6,
    WINVER_CODE_2008R2 = 7,
    WINVER_CODE_WIN7 = 8,
    WINVER_CODE_WIN8 = 9,
    WINVER_CODE_WIN81 = 10,
    WINVER_CODE_2012 = 11,
    WINVER_CODE_WIN10 = 12,
};

// The running system's code, computed afresh on every call. The version
// that GetVersionExW reports is corrected from kernel32.dll's
// "ProductVersion", since GetVersionExW tells programs without a
// compatibility manifest that they run on 6.2.
int GetWindowsVersion();

// The code of a major.minor version and product type (VER_NT_WORKSTATION
// or anything else, which counts as a server).
int ClassifyWindowsVersion(DWORD major, DWORD minor, BYTE productType);

#pragma once
// Values of an ini file, read and written through the system's
// private-profile functions. A null or empty file, section or key sets the
// thread's last error to 87, logs a warning under "KVXConfigMgr" and gives
// the default (readers) or FALSE (writers).
//
// Text outside the system ANSI code page survives only in a file that
// begins with a UTF-16 LE byte-order mark: into any other file the
// private-profile functions write such characters as "?". So the writers
// first make the file a UTF-16 LE one (see IniFileEncoding.h): a missing
// file is created holding only the mark, and a file written by hand in
// UTF-8 or in the ANSI code page is re-encoded, its content unchanged.
// Readers never change a file.
#include <windows.h>

#include <string>

// The key's integer, or `defaultValue` when it is missing.
INT GetIniFileIntW(const wchar_t* file, const wchar_t* section, const wchar_t* key, INT defaultValue);

// The key's text, at most size - 1 characters, or `defaultValue` when it is
// missing; returns the number of characters copied (on invalid arguments,
// the length of the default).
UINT GetIniFileStringW(const wchar_t* file, const wchar_t* section, const wchar_t* key, UINT size,
                       std::wstring& value, const wchar_t* defaultValue);

// The value written in decimal ("-1").
BOOL SetIniFileIntW(const wchar_t* file, const wchar_t* section, const wchar_t* key, INT value);

BOOL SetIniFileStringW(const wchar_t* file, const wchar_t* section, const wchar_t* key, const wchar_t* value);

/*
 * Puts argument checks and the file's encoding in front of the system's private-profile functions.
 * Each of the four calls passes ArgumentsValid first; the readers then go straight to the file,
 * while the writers call PrepareUnicodeIniFile before writing. No state is kept between calls, so
 * each one works on the file as it finds it.
 */
#include "IniConfigMgr.h"

#include "IniFileEncoding.h"
#include "Log.h"

#include <cstdint>
#include <memory>
#include <new>
#include <sstream>

namespace {
const char* const kModule = "KVXConfigMgr";
const char* const kSource = "..\\..\\src\\KVXConfigMgr\\IniConfigMgr.cpp";

bool IsEmpty(const wchar_t* text) { return !text || !*text; }

// The refusal matters beyond tidiness: to the system calls a null section or key has a meaning of
// its own. Reading would list names, and writing with a null key would delete the whole section.
bool ArgumentsValid(const wchar_t* file, const wchar_t* section, const wchar_t* key)
{
    if (!IsEmpty(file) && !IsEmpty(section) && !IsEmpty(key)) return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}
} // namespace

INT GetIniFileIntW(const wchar_t* file, const wchar_t* section, const wchar_t* key, INT defaultValue)
{
    if (!ArgumentsValid(file, section, key)) {
        KvxLogA(0, LOG_WARN, kModule, kSource, __LINE__, 0,
                "[GetIniFileIntW] Parameter is invalid, return the default value!");
        return defaultValue;
    }
    // The system call returns an unsigned value; the cast turns 0xFFFFFFFF back into -1.
    return static_cast<INT>(GetPrivateProfileIntW(section, key, defaultValue, file));
}

UINT GetIniFileStringW(const wchar_t* file, const wchar_t* section, const wchar_t* key, UINT size,
                       std::wstring& value, const wchar_t* defaultValue)
{
    // Assigning a null pointer to a std::wstring is undefined, so a null default becomes empty
    // text.
    const wchar_t* fallback = defaultValue ? defaultValue : L"";
    if (!ArgumentsValid(file, section, key)) {
        KvxLogA(0, LOG_WARN, kModule, kSource, __LINE__, 0,
                "[GetIniFileStringW] Parameter is invalid, return the default value!");
        value = fallback;
        return static_cast<UINT>(value.size());
    }
    // size + 1 characters must be countable: on 32-bit targets a size near
    // 2^32 would wrap round to a buffer of none.
    const bool countable = size < SIZE_MAX / sizeof(wchar_t);
    // nothrow turns a failed allocation into null, so both failures share the fallback below. The
    // buffer is zeroed and one character longer than the call is told, so the text ends inside it
    // even for a size of 0.
    std::unique_ptr<wchar_t[]> buffer(countable ? new (std::nothrow) wchar_t[static_cast<size_t>(size) + 1]()
                                                : nullptr);
    if (!buffer) {
        KvxLogA(0, LOG_WARN, kModule, kSource, __LINE__, 0, "[GetIniFileStringW] no memory for %u characters!", size);
        value = fallback;
        return static_cast<UINT>(value.size());
    }
    const DWORD copied = GetPrivateProfileStringW(section, key, fallback, buffer.get(), size, file);
    value = buffer.get();
    return copied;
}

BOOL SetIniFileIntW(const wchar_t* file, const wchar_t* section, const wchar_t* key, INT value)
{
    if (!ArgumentsValid(file, section, key)) {
        KvxLogA(0, LOG_WARN, kModule, kSource, __LINE__, 0, "[SetIniFileIntW] Parameter is invalid!");
        return FALSE;
    }
    std::wostringstream text; // the classic locale: no digit grouping
    text << value;
    // The result is ignored on purpose: if the file cannot be converted, the write still goes
    // ahead and its own result is returned.
    PrepareUnicodeIniFile(file);
    return WritePrivateProfileStringW(section, key, text.str().c_str(), file);
}

BOOL SetIniFileStringW(const wchar_t* file, const wchar_t* section, const wchar_t* key, const wchar_t* value)
{
    if (!ArgumentsValid(file, section, key)) {
        KvxLogA(0, LOG_WARN, kModule, kSource, __LINE__, 0, "[SetIniFileStringW] Parameter is invalid!");
        return FALSE;
    }
    PrepareUnicodeIniFile(file);
    // `value` is not checked above: a null one makes the system delete the key, while an empty
    // string keeps the key without text.
    return WritePrivateProfileStringW(section, key, value, file);
}

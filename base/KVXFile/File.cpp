#include "File.h"

#include "FileVersionInfo.h"
#include "Log.h"

#include <cwchar>

namespace {
const wchar_t* const kModule = L"KVXFile";
const char* const kSource = "..\\..\\src\\KVXFile\\File.cpp";

// Closes a search handle on every path out of a scope.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : m_handle(handle) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle()
    {
        if (Valid()) FindClose(m_handle);
    }
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

// Only trailing separators go: a leading one belongs to a UNC or rooted
// path, and dropping it would turn the path into a relative one.
std::wstring WithoutTrailingSeparators(const std::wstring& folder)
{
    size_t end = folder.size();
    while (end > 0 && IsSeparator(folder[end - 1])) --end;
    return folder.substr(0, end);
}

// A folder that is a junction or a symbolic link leads out of the tree being
// emptied: the link itself goes, whatever it points to stays. A file link is
// deleted as a link; clearing a read-only bit through it would change its
// target.
void RemoveLink(const std::wstring& path, bool isFolder)
{
    const BOOL removed = isFolder ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
    if (!removed)
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 1, L"[EmptyDirectory] remove link [%s] failed!", path.c_str());
}

// Returns false only when `folder` cannot be listed.
bool ListAndEmpty(const std::wstring& folder, const wchar_t* keepPattern, bool removeSubfolders);

void EmptyEntry(const std::wstring& folder, const WIN32_FIND_DATAW& entry, const wchar_t* keepPattern,
                bool removeSubfolders)
{
    const std::wstring name = entry.cFileName;
    const std::wstring path = folder + L"\\" + name;
    const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A file named like the keep pattern stays, whether it is a link or not.
    if (!isFolder && keepPattern && *keepPattern && name.find(keepPattern) != std::wstring::npos) return;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveLink(path, isFolder);
        return;
    }
    if (isFolder) {
        ListAndEmpty(path, keepPattern, removeSubfolders);
        if (removeSubfolders && !RemoveDirectoryW(path.c_str()))
            KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 1, L"[EmptyDirectory] remove directory [%s] failed!",
                    path.c_str());
        return;
    }
    DeleteFileIgnoreReadOnly(path.c_str());
}

bool ListAndEmpty(const std::wstring& folder, const wchar_t* keepPattern, bool removeSubfolders)
{
    WIN32_FIND_DATAW entry;
    FindHandle search(FindFirstFileW((folder + L"\\*.*").c_str(), &entry));
    if (!search.Valid()) {
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 1, L"[EmptyDirectory] find first file failed!");
        return false;
    }
    do {
        // Skips "." and ".." and, deliberately, every name beginning with a dot.
        if (entry.cFileName[0] == L'.') continue;
        EmptyEntry(folder, entry, keepPattern, removeSubfolders);
    } while (FindNextFileW(search.Get(), &entry));
    return true;
}

bool IsGone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

BOOL DeleteFailed(const wchar_t* path)
{
    KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 1, L"[DeleteFileIgnoreReadOnly] delete file [%s] failed!",
            path);
    return FALSE;
}
} // namespace

bool IsFileExist(const wchar_t* path)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0, L"[IsFileExist] folder path is null.");
        return false;
    }
    WIN32_FIND_DATAW entry;
    const FindHandle search(FindFirstFileW(path, &entry));
    return search.Valid();
}

BOOL DeleteFileIgnoreReadOnly(const wchar_t* path)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0, L"[DeleteFileIgnoreReadOnly] local file path is null.");
        return FALSE;
    }
    if (DeleteFileW(path)) return TRUE;
    const DWORD error = GetLastError();
    if (IsGone(error)) return TRUE;
    // Access denied is what a read-only file answers; anything else (a file
    // in use, a folder, a bad name) is a failure as it stands.
    if (error != ERROR_ACCESS_DENIED) return DeleteFailed(path);

    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (IsGone(GetLastError())) return TRUE;
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 1,
                L"[DeleteFileIgnoreReadOnly] get attributes of file [%s] failed!", path);
        return FALSE;
    }
    if (!(attributes & FILE_ATTRIBUTE_READONLY) || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(error);
        return DeleteFailed(path);
    }
    DWORD writable = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (writable == 0) writable = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileAttributesW(path, writable)) {
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 1,
                L"[DeleteFileIgnoreReadOnly] clear read-only attribute of file [%s] failed!", path);
        return FALSE;
    }
    if (DeleteFileW(path)) return TRUE;
    // The file stays: give it back the protection it had.
    const DWORD secondError = GetLastError();
    SetFileAttributesW(path, attributes);
    SetLastError(secondError);
    return DeleteFailed(path);
}

BOOL EmptyDirectory(const wchar_t* folder, const wchar_t* keepPattern, bool removeSubfolders)
{
    // A folder of nothing but separators would name the root of the current
    // drive: it is refused like an empty one.
    const std::wstring trimmed = folder ? WithoutTrailingSeparators(folder) : std::wstring();
    if (trimmed.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0, L"[EmptyDirectory] local directory path is null.");
        return FALSE;
    }
    return ListAndEmpty(trimmed, keepPattern, removeSubfolders) ? TRUE : FALSE;
}

BOOL FormatVersionStr(std::wstring& version)
{
    if (version.size() >= 20) {
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0, L"[FormatVersionStr] found pStrVersion is invalid.");
        return FALSE;
    }
    std::wstring result;
    for (wchar_t ch : version) {
        if (ch >= L'0' && ch <= L'9') {
            result += ch;
        } else if (ch == L'.' || ch == L',') {
            result += L'.';
        } else if (ch != L' ') {
            KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0,
                    L"[FormatVersionStr] found pStrVersion have invalid char.");
            return FALSE;
        }
    }
    version = result;
    return TRUE;
}

BOOL QueryFileVersionInfo(const wchar_t* path, const wchar_t* attribute, std::wstring& value)
{
    if (!path || !*path || !attribute || !*attribute) {
        SetLastError(ERROR_INVALID_PARAMETER);
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0, L"[QueryFileVersionInfo] found input param is invalid.");
        return FALSE;
    }
    if (!VersionResource::QueryFileVersionInfo(path, attribute, value)) {
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0,
                L"[QueryFileVersionInfo] query file [%s], attribute [%s] failed.", path, attribute);
        return FALSE;
    }
    if (wcscmp(attribute, L"FileVersion") != 0 && wcscmp(attribute, L"ProductVersion") != 0) return TRUE;
    if (!FormatVersionStr(value)) {
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0, L"[QueryFileVersionInfo] format version string [%s] failed.",
                value.c_str());
        return FALSE;
    }
    return TRUE;
}

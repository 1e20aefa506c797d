#include "IniFileEncoding.h"

#include "Log.h"
#include "StringConvert.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

namespace {
const char* const kEncodingModule = "KVXConfigMgr";
const char* const kEncodingSource = "..\\..\\src\\KVXConfigMgr\\IniFileEncoding.cpp";

// Settings files are small; anything larger is not ours to rewrite.
constexpr LONGLONG kMaxRewriteBytes = 4 * 1024 * 1024;
const char kUtf16LeMark[] = "\xFF\xFE";
const char kUtf16BeMark[] = "\xFE\xFF";
const char kUtf8Mark[] = "\xEF\xBB\xBF";

struct FileCloser {
    void operator()(HANDLE file) const { CloseHandle(file); }
};
// Empty when CreateFileW failed; the last error is left as the call set it.
using File = std::unique_ptr<void, FileCloser>;
File Adopt(HANDLE file) { return File(file == INVALID_HANDLE_VALUE ? nullptr : file); }

bool StartsWith(const std::string& bytes, const char* prefix)
{
    return bytes.compare(0, strlen(prefix), prefix) == 0;
}

bool WriteAll(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Reads the whole file; false when it cannot be read or is too large.
bool ReadAll(HANDLE file, std::string& bytes)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxRewriteBytes) return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() && (!ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size()))
        return false;
    return true;
}

// False when the bytes cannot be read as text without losing some of them
// (a broken UTF-8 file, embedded NULs): such a file is left alone.
bool DecodeHandWritten(const std::string& bytes, std::wstring& text)
{
    if (bytes.find('\0') != std::string::npos) return false;
    if (StartsWith(bytes, kUtf8Mark)) {
        const std::string rest = bytes.substr(3);
        return rest.empty() || Utf82UnicodeS(rest, text);
    }
    if (bytes.empty() || Utf82UnicodeS(bytes, text)) return true;
    return Ansi2UnicodeS(bytes, text) && !text.empty();
}

std::string EncodeUtf16Le(const std::wstring& text)
{
    std::string bytes(kUtf16LeMark);
    for (wchar_t ch : text) {
        bytes += static_cast<char>(ch & 0xFF);
        bytes += static_cast<char>((ch >> 8) & 0xFF);
    }
    return bytes;
}

bool CreateWithMark(const wchar_t* path)
{
    const File file = Adopt(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return GetLastError() == ERROR_FILE_EXISTS; // someone else was first
    return WriteAll(file.get(), kUtf16LeMark);
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
}

// Writes the new content beside the file and moves it over the old one, so
// a failure halfway never leaves a settings file cut short.
bool Replace(const wchar_t* path, const std::string& bytes)
{
    wchar_t temporary[MAX_PATH + 1];
    if (!GetTempFileNameW(FolderOf(path).c_str(), L"ini", 0, temporary)) return false;
    bool written;
    {
        const File file =
            Adopt(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        written = file && WriteAll(file.get(), bytes);
    }
    if (written && MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    DeleteFileW(temporary);
    SetLastError(error);
    return false;
}
} // namespace

bool WriteUnicodeIniCopy(const wchar_t* path, const wchar_t* copy)
{
    std::string bytes;
    {
        const File file = Adopt(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file || !ReadAll(file.get(), bytes)) return false;
    }
    if (StartsWith(bytes, kUtf16LeMark) || StartsWith(bytes, kUtf16BeMark)) return false;
    std::wstring text;
    if (!DecodeHandWritten(bytes, text)) return false;
    const File file = Adopt(CreateFileW(copy, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && WriteAll(file.get(), EncodeUtf16Le(text));
}

bool PrepareUnicodeIniFile(const wchar_t* path)
{
    std::string bytes;
    {
        const File file = Adopt(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            // A folder that does not exist is left for the write to report.
            if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
            if (CreateWithMark(path)) return true;
            KvxLogA(0, LOG_WARN, kEncodingModule, kEncodingSource, __LINE__, 1, "[PrepareUnicodeIniFile] create file failed!");
            return false;
        }
        // Most writes find a file made Unicode earlier: its mark alone decides.
        char head[2];
        DWORD headSize = 0;
        if (ReadFile(file.get(), head, sizeof head, &headSize, nullptr)) {
            const std::string mark(head, headSize);
            if (mark == kUtf16LeMark || mark == kUtf16BeMark) return true;
        }
        LARGE_INTEGER start = {};
        if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) || !ReadAll(file.get(), bytes)) {
            KvxLogA(0, LOG_WARN, kEncodingModule, kEncodingSource, __LINE__, 1, "[PrepareUnicodeIniFile] read file failed!");
            return false;
        }
    }
    std::wstring text;
    if (!DecodeHandWritten(bytes, text)) {
        KvxLogA(0, LOG_WARN, kEncodingModule, kEncodingSource, __LINE__, 0, "[PrepareUnicodeIniFile] file is not text, left as it is!");
        return false;
    }
    if (Replace(path, EncodeUtf16Le(text))) return true;
    KvxLogA(0, LOG_WARN, kEncodingModule, kEncodingSource, __LINE__, 1, "[PrepareUnicodeIniFile] rewrite file as UTF-16 failed!");
    return false;
}

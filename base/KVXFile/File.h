#pragma once
// File and folder helpers of the base libraries. Failures are logged under
// the module "KVXFile" and reported by the result; a null or empty argument
// sets the thread's last error to 87 (ERROR_INVALID_PARAMETER).
#include <windows.h>

#include <string>

// True when something matches `path` (wildcards allowed); folders count.
bool IsFileExist(const wchar_t* path);

// Deletes a file even when it is read-only. TRUE only when the file is gone
// afterwards or was never there.
BOOL DeleteFileIgnoreReadOnly(const wchar_t* path);

// Deletes every file below `folder` except those whose name contains
// `keepPattern` (case-sensitive; null keeps nothing) and names beginning
// with "."; subfolders are emptied and, with `removeSubfolders`, removed.
// A link to a folder (junction or symbolic link) is removed itself and
// never followed. The folder itself stays. FALSE when the folder is empty
// or nothing but separators (last error 87) or cannot be listed; single
// entries that resist are logged and skipped.
BOOL EmptyDirectory(const wchar_t* folder, const wchar_t* keepPattern, bool removeSubfolders);

// Normalises a version text in place: digits kept, blanks dropped, "," and
// "." both become ".". Fails, leaving the text unchanged, on 20 or more
// characters or on any other character.
BOOL FormatVersionStr(std::wstring& version);

// Reads a string of a file's version resource (see
// VersionResource::QueryFileVersionInfo); "FileVersion" and
// "ProductVersion" come back normalised by FormatVersionStr.
BOOL QueryFileVersionInfo(const wchar_t* path, const wchar_t* attribute, std::wstring& value);

#pragma once
// Where skin files come from, for the whole process: a folder, a zip file
// in that folder, or a zip held in memory (a program resource copied into
// the process-wide zip buffer). The paint manager's static resource
// setters (CPaintManagerUI::SetResourcePath and friends) store them here;
// the document and image loaders read them. UI thread only, not locked.
#include <string>

#include "Doc/UnZip.h"

namespace SkinUI {

class CResourceSettings {
public:
    // The name a zip held in memory goes by.
    static const wchar_t* const kMemoryZipName;

    // Null empties the folder; otherwise a backslash is appended unless
    // the text already ends in "\" or "/".
    static void SetPath(const wchar_t* folder);
    static const std::wstring& GetPath();

    // Closes the open zip and opens folder + name as the resource zip; the
    // same name again changes nothing. Null or empty: back to the folder.
    static void SetZip(const wchar_t* name);
    static const std::wstring& GetZipName();
    // Copies bytes into the process-wide zip buffer. A memory zip open over
    // the old bytes is closed first (it is opened again by SetZipMemory).
    static void SetZipBuffer(const void* data, size_t size);
    // Opens the first `size` bytes of the zip buffer (no more than it
    // holds) as the resource zip, under the name kMemoryZipName; nothing
    // happens while that name is current.
    static void SetZipMemory(unsigned size);

    // True while skin files are read from a zip rather than the folder.
    static bool UsesZip();
    // The open resource zip, kept for the life of the process; null when
    // none is set or it could not be opened.
    static ZipHandle* GetZipHandle();
};

} // namespace SkinUI

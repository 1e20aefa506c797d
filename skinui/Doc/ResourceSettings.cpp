/*
 * Keeps one process-wide record of where skin files are read from, together with the open zip
 * handle. A named zip is opened from the folder set at that moment, so SetPath comes before
 * SetZip; a memory zip needs SetZipBuffer first, then SetZipMemory. At most one zip is open, as
 * each switch closes the previous one.
 */
#include "Doc/ResourceSettings.h"

#include <vector>

namespace SkinUI {

namespace {

struct State {
    std::wstring path;
    std::wstring zipName;
    bool zipInUse = false;
    ZipHandle* zip = nullptr;
    std::vector<unsigned char> zipBuffer;
};

State& Settings()
{
    static State state;
    return state;
}

void CloseZip()
{
    State& s = Settings();
    if (s.zip) ZipClose(s.zip);
    s.zip = nullptr;
}

} // namespace

const wchar_t* const CResourceSettings::kMemoryZipName = L"membuffer";

void CResourceSettings::SetPath(const wchar_t* folder)
{
    std::wstring& path = Settings().path;
    path = folder ? folder : L"";
    // "skin" becomes "skin\", while an empty path stays empty; testing for that first also keeps
    // back() off an empty string.
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
}

const std::wstring& CResourceSettings::GetPath() { return Settings().path; }

void CResourceSettings::SetZip(const wchar_t* name)
{
    State& s = Settings();
    const std::wstring wanted = name ? name : L"";
    if (s.zipInUse && wanted == s.zipName) return;
    CloseZip();
    s.zipName = wanted;
    s.zipInUse = !wanted.empty();
    if (!s.zipInUse) return;
    const std::wstring file = s.path + wanted;
    s.zip = ZipOpen(const_cast<wchar_t*>(file.c_str()), 0, ZIP_FILENAME);
}

const std::wstring& CResourceSettings::GetZipName() { return Settings().zipName; }

void CResourceSettings::SetZipBuffer(const void* data, size_t size)
{
    State& s = Settings();
    // The assign below may move the bytes an open memory zip was opened over, so that zip is
    // closed first. Clearing the name lets SetZipMemory open again instead of returning early.
    if (s.zipInUse && s.zipName == kMemoryZipName) {
        CloseZip();
        s.zipName.clear();
        s.zipInUse = false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    s.zipBuffer.assign(bytes, bytes + (data ? size : 0));
}

void CResourceSettings::SetZipMemory(unsigned size)
{
    State& s = Settings();
    if (s.zipName == kMemoryZipName) return;
    CloseZip();
    s.zipName = kMemoryZipName;
    s.zipInUse = true;
    // A size of 100 over a buffer of 60 bytes opens 60.
    const unsigned length = size < s.zipBuffer.size() ? size : static_cast<unsigned>(s.zipBuffer.size());
    s.zip = ZipOpen(s.zipBuffer.data(), length, ZIP_MEMORY);
}

bool CResourceSettings::UsesZip()
{
    const State& s = Settings();
    return s.zipInUse && !s.zipName.empty();
}

ZipHandle* CResourceSettings::GetZipHandle() { return Settings().zip; }

} // namespace SkinUI

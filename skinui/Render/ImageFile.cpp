// CImageFile: a skin image file's bytes, its size checked before they are
// read.
#include "Render/ImageFile.h"

#include <stdlib.h>
#include <string.h>

#include "Core/PaintManagerUI.h"
#include "Doc/UnZip.h"

namespace SkinUI {

void CImageFile::Release()
{
    free(m_data);
    m_data = nullptr;
    m_size = 0;
}

bool CImageFile::Allocate(uint64_t size)
{
    Release();
    m_data = static_cast<unsigned char*>(malloc(size ? static_cast<size_t>(size) : 1));
    if (!m_data) return false;
    m_size = static_cast<size_t>(size);
    return true;
}

CImageFile::TResult CImageFile::Fits(uint64_t size, uint64_t most)
{
    m_found = size;
    if (size > most) return TOO_LARGE;
    return size > 0 && Allocate(size) ? READ : MISSING;
}

CImageFile::TResult CImageFile::ReadPath(const wchar_t* path, uint64_t most)
{
    if (!path || !*path) return MISSING;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return MISSING;
    LARGE_INTEGER size = {};
    TResult result = GetFileSizeEx(file, &size) ? Fits(static_cast<uint64_t>(size.QuadPart), most) : MISSING;
    if (result == READ) {
        DWORD read = 0;
        if (!::ReadFile(file, m_data, static_cast<DWORD>(m_size), &read, nullptr) || read != m_size) {
            Release();
            result = MISSING;
        }
    }
    CloseHandle(file);
    return result;
}

CImageFile::TResult CImageFile::ReadResource(const wchar_t* name, const wchar_t* type, uint64_t most)
{
    HINSTANCE module = CPaintManagerUI::GetResourceInstance();
    if (!module) module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, name, type);
    if (!info) return MISSING;
    HGLOBAL handle = LoadResource(module, info);
    if (!handle) return MISSING;
    const void* data = LockResource(handle);
    TResult result = data ? Fits(SizeofResource(module, info), most) : MISSING;
    if (result == READ) memcpy(m_data, data, m_size);
    FreeResource(handle);
    return result;
}

// An entry of the resource zip: the whole entry, exactly its declared
// size, with its CRC checked; anything less is not an image.
CImageFile::TResult CImageFile::ReadZipEntry(const wchar_t* name, uint64_t most)
{
    ZipHandle* zip = CPaintManagerUI::GetResourceZipHandle();
    const bool cached = zip != nullptr;
    if (!cached) {
        const CUIString path = CPaintManagerUI::GetResourcePath() + CPaintManagerUI::GetResourceZip();
        zip = ZipOpen(const_cast<wchar_t*>(path.GetData()), 0, ZIP_FILENAME);
        if (!zip) return MISSING;
    }
    TResult result = MISSING;
    int index = -1;
    ZipEntry entry = {};
    if (ZipFindItem(zip, name, true, &index, &entry) == ZR_OK) result = Fits(entry.unc_size, most);
    if (result == READ) {
        ZRESULT r = ZipUnzipItem(zip, index, m_data, static_cast<unsigned>(m_size));
        // A full buffer is not the end: reading on reaches the end of the
        // entry, where a short entry or a bad CRC shows.
        unsigned char probe = 0;
        if (r == ZR_MORE) r = ZipUnzipItem(zip, index, &probe, 1);
        if (r != ZR_OK) {
            Release();
            result = MISSING;
        }
    }
    if (!cached) ZipClose(zip);
    return result;
}

CImageFile::TResult CImageFile::Read(const wchar_t* name, const wchar_t* type, uint64_t most)
{
    Release();
    m_found = 0;
    if (!name) return MISSING;
    if (type && *type) {
        const TResult result = ReadResource(name, type, most);
        // A numeric identifier has no file to fall back on.
        if (result != MISSING || IS_INTRESOURCE(name)) return result;
    }
    if (IS_INTRESOURCE(name) || !*name) return MISSING;
    // From the resource zip when one is set, else under the resource
    // folder; when that fails, the name as a path by itself.
    TResult result = MISSING;
    if (CPaintManagerUI::IsResourceZip()) {
        result = ReadZipEntry(name, most);
    } else {
        const CUIString folder = CPaintManagerUI::GetResourcePath();
        if (!folder.IsEmpty()) result = ReadPath(folder + name, most);
    }
    return result != MISSING ? result : ReadPath(name, most);
}

CUIString CImageFile::NameForLog(const wchar_t* name)
{
    if (!name) return CUIString();
    if (IS_INTRESOURCE(name)) {
        CUIString id;
        id.Format(L"#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
        return id;
    }
    return CUIString(name);
}

} // namespace SkinUI

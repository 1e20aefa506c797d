// The snapshot files of the application picker.
#include "WindowSnapshot.h"

#include <cwctype>
#include <vector>

const wchar_t kNoNameSnapshot[] = L"VarkonSelvoNoName";

namespace {

const wchar_t kExtension[] = L".bmp";
// Characters of kExtension without its terminating zero; SnapshotPathFor reckons the room for the
// title with it, so the two must change together.
const size_t kExtensionLength = 4;

bool IsForbidden(wchar_t c)
{
    // Folder separators, the stream and drive separator, wildcards, quotes,
    // redirections and control characters. The apostrophe would end the
    // file name inside the image description the picker gives its button.
    return c < 0x20 || c == 0x7F || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' || c == L'"' ||
           c == L'<' || c == L'>' || c == L'|' || c == L'\'';
}

// Only `text` is folded to upper case, so `word` must be given in capitals.
bool SameLetters(const std::wstring& text, const wchar_t* word)
{
    size_t i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size() || std::towupper(text[i]) != static_cast<wint_t>(word[i])) return false;
    }
    // Refuses a longer text: "CONX" matches "CON" for three letters, but its size is 4.
    return i == text.size();
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices, with any extension
// and trailing spaces.
bool IsDeviceName(const std::wstring& name)
{
    // Without a dot, find gives npos and substr takes the whole name. "nul .txt" becomes "nul "
    // here and "nul" after the trimming.
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (SameLetters(stem, device)) return true;
    }
    // The size test comes first so that stem[3] exists; it also lets "COM10", five characters,
    // pass as an ordinary name.
    if (stem.size() == 4 && (SameLetters(stem.substr(0, 3), L"COM") || SameLetters(stem.substr(0, 3), L"LPT")) &&
        stem[3] >= L'1' && stem[3] <= L'9') {
        return true;
    }
    return false;
}

class CFile {
public:
    explicit CFile(HANDLE h) : m_h(h) {}
    ~CFile()
    {
        if (m_h != INVALID_HANDLE_VALUE) ::CloseHandle(m_h);
    }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    bool Valid() const { return m_h != INVALID_HANDLE_VALUE; }
    bool Write(const void* data, DWORD size)
    {
        const BYTE* p = static_cast<const BYTE*>(data);
        // WriteFile may take fewer bytes than asked, so the rest is offered again; a call that
        // writes nothing counts as failure, or the loop would not end.
        while (size > 0) {
            DWORD written = 0;
            if (!::WriteFile(m_h, p, size, &written, nullptr) || written == 0) return false;
            p += written;
            size -= written;
        }
        return true;
    }
    // Closes early so that the caller learns of a failed close; the handle is then marked invalid,
    // which keeps the destructor from closing it twice.
    bool Close()
    {
        const bool ok = ::CloseHandle(m_h) != FALSE;
        m_h = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE m_h;
};

struct TScreenCopy {
    HDC screen = nullptr;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    // Runs on every return of WriteWindowSnapshot, so members not yet made are still null. The
    // memory DC goes before the bitmap, since GDI does not delete a bitmap that is selected into a
    // DC.
    ~TScreenCopy()
    {
        if (memory) ::DeleteDC(memory);
        if (bitmap) ::DeleteObject(bitmap);
        if (screen) ::DeleteDC(screen);
    }
};

} // namespace

std::wstring SnapshotPathFor(const std::wstring& folder, const std::wstring& title)
{
    std::wstring name = title.empty() ? std::wstring(kNoNameSnapshot) : title;
    for (wchar_t& c : name) {
        if (IsForbidden(c)) c = L'_';
    }
    // Done before the length is reckoned, so that the added character counts towards the limit.
    if (IsDeviceName(name)) name.insert(name.begin(), L'_');

    // MAX_PATH counts the terminating zero.
    const size_t room = MAX_PATH - 1;
    // The 1 stands for at least one title character and keeps the subtraction below from wrapping.
    // With room 259, a folder of 250 characters leaves 5 for the name; one of 255 gives 260 and an
    // empty path.
    if (folder.size() + kExtensionLength + 1 > room) return std::wstring();
    size_t keep = room - folder.size() - kExtensionLength;
    if (name.size() > keep) {
        // Never split a surrogate pair.
        if (keep > 0 && name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
        // Reached when only one unit fits and it is the first half of a pair.
        if (keep == 0) return std::wstring();
        name.resize(keep);
    }
    return folder + name + kExtension;
}

bool WriteWindowSnapshot(const RECT& rect, const std::wstring& path)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (path.empty() || width <= 0 || height <= 0) return false;

    TScreenCopy copy;
    copy.screen = ::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    if (!copy.screen) return false;
    copy.memory = ::CreateCompatibleDC(copy.screen);
    copy.bitmap = ::CreateCompatibleBitmap(copy.screen, width, height);
    if (!copy.memory || !copy.bitmap) return false;
    // The former bitmap is put back right after the copy because GetDIBits requires that the
    // bitmap is not selected into a DC.
    const HGDIOBJ old = ::SelectObject(copy.memory, copy.bitmap);
    const BOOL copied = ::BitBlt(copy.memory, 0, 0, width, height, copy.screen, rect.left, rect.top, SRCCOPY);
    ::SelectObject(copy.memory, old);
    if (!copied) return false;

    BITMAP bm = {};
    if (!::GetObjectW(copy.bitmap, sizeof(bm), &bm)) return false;
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = bm.bmPlanes;
    info.biBitCount = bm.bmBitsPixel;
    info.biCompression = BI_RGB;
    // The rows as GetDIBits writes them (each a multiple of 4 bytes); at 32
    // bits per pixel this equals the compatible bitmap's own row size.
    const unsigned long long stride = ((static_cast<unsigned long long>(width) * info.biBitCount + 31) / 32) * 4;
    // Reckoned in 64 bits so that the limit below is tested on the true size: 1920 x 1080 at 32
    // bits gives rows of 7680 bytes and 8294400 in all.
    const unsigned long long imageSize = stride * static_cast<unsigned long long>(height);
    // 54 is the size of both headers, so the whole file stays within a signed 32-bit size.
    if (info.biBitCount <= 8 || imageSize > 0x7FFFFFFFull - 54) return false; // no colour table is written
    info.biSizeImage = static_cast<DWORD>(imageSize);

    std::vector<BYTE> pixels(static_cast<size_t>(imageSize));
    BITMAPINFO bi = {};
    // GetDIBits works on this copy; `info` goes into the file as filled in above.
    bi.bmiHeader = info;
    if (::GetDIBits(copy.memory, copy.bitmap, 0, static_cast<UINT>(height), pixels.data(), &bi, DIB_RGB_COLORS) !=
        height) {
        return false;
    }

    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + info.biSizeImage;

    // Opened only once the pixels are in memory, so a failed screen copy leaves an existing file
    // untouched.
    CFile out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.Valid()) return false;
    const bool whole = out.Write(&file, sizeof(file)) && out.Write(&info, sizeof(info)) &&
                       out.Write(pixels.data(), info.biSizeImage);
    // Close stands first so that it runs even after a failed write: the file was opened without
    // sharing and could not be deleted while open.
    if (out.Close() && whole) return true;
    ::DeleteFileW(path.c_str());
    return false;
}

/*
 * Gives tests an off-screen picture that GDI draws into and whose pixels they then read straight
 * from memory, plus helpers that write bytes to files. A canvas owns a memory DC and the DIB
 * section selected into it, so drawing through the DC lands in the array that Clear fills and
 * Pixel reads. GDI may batch its drawing, so both flush before touching that array. SavePng
 * collects its pixels through Pixel and passes the encoded picture to WriteBytes.
 */
#include "RenderTestSupport.h"

#include "HarnessSupport.h"

#include "ImageFixtures.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <vector>

CMemoryCanvas::CMemoryCanvas(int width, int height, DWORD fill)
    : m_width(width), m_height(height), m_dc(CreateCompatibleDC(nullptr)), m_bitmap(nullptr), m_old(nullptr),
      m_bits(nullptr)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down, so Pixel finds (x, y) at y * m_width + x.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<DWORD*>(bits);
    m_old = SelectObject(m_dc, m_bitmap);
    Clear(fill);
}

CMemoryCanvas::~CMemoryCanvas()
{
    // The bitmap must leave the DC before it can be deleted.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

void CMemoryCanvas::Clear(DWORD argb)
{
    GdiFlush();
    for (int i = 0; i < m_width * m_height; ++i) m_bits[i] = argb;
}

DWORD CMemoryCanvas::Pixel(int x, int y) const
{
    GdiFlush();
    // Rgb turns this into 0xADBEEF, so CountNot counts points outside the canvas as different from
    // any other colour.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0xDEADBEEF;
    return m_bits[y * m_width + x];
}

int CMemoryCanvas::CountNot(const RECT& rc, DWORD rgb) const
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (Rgb(x, y) != rgb) ++n;
    return n;
}

void CMemoryCanvas::SavePng(const std::wstring& fileName) const
{
    std::vector<TRgba> pixels;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const DWORD p = Pixel(x, y);
            // Alpha is forced to 255, since GDI drawing commonly leaves that byte at 0 and the
            // picture would look transparent.
            pixels.push_back(TRgba{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                   static_cast<uint8_t>(p), 255});
        }
    WriteBytes(ProgramFolder() + fileName, MakePng(m_width, m_height, pixels));
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::wstring WriteIn(const ScratchFolder& folder, const std::wstring& name, const std::string& bytes)
{
    const std::wstring path = folder.At(name);
    EXPECT_TRUE(WriteBytes(path, bytes)) << "could not write a test file";
    return path;
}

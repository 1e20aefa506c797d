#pragma once
// A 32-bit memory DIB to draw into and read pixels back from, for the tests
// of the render engine. Pixels read as 0xAARRGGBB.
#include <windows.h>

#include <string>

class CMemoryCanvas {
public:
    CMemoryCanvas(int width, int height, DWORD fill = 0xFFFFFFFF);
    ~CMemoryCanvas();
    CMemoryCanvas(const CMemoryCanvas&) = delete;
    CMemoryCanvas& operator=(const CMemoryCanvas&) = delete;

    HDC Dc() const { return m_dc; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Every pixel set to the ARGB value as it stands.
    void Clear(DWORD argb);
    DWORD Pixel(int x, int y) const;
    // The colour bytes only (alpha dropped): what GDI drew.
    DWORD Rgb(int x, int y) const { return Pixel(x, y) & 0x00FFFFFF; }
    // Number of pixels in a rectangle whose colour differs from `rgb`.
    int CountNot(const RECT& rc, DWORD rgb) const;
    // Saves the picture as a PNG beside the test program, for a look.
    void SavePng(const std::wstring& fileName) const;

private:
    int m_width;
    int m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits;
};

// Writes bytes to a file; true on success.
bool WriteBytes(const std::wstring& path, const std::string& bytes);
class ScratchFolder;
// Writes bytes to the file `name` in the folder and gives its path; a write
// that fails fails the test.
std::wstring WriteIn(const ScratchFolder& folder, const std::wstring& name, const std::string& bytes);

/*
 * Reads a window's pixels back from the screen, compares them with expected colours and saves them
 * as PNG files, and swaps entries of the effect player's function table to control time and make
 * Direct3D fail. A captured frame remembers its window and PNG name, so a colour check can take
 * the picture again until it matches or time runs out. The clock and the failure switch each save
 * what they replace and restore it on destruction, so overlapping ones must end in reverse order.
 * Both keep their setting in a global, because the table holds plain function pointers.
 */
#include "EffectTestSupport.h"

#include "SkinUITestSupport.h"

#include <direct.h>
#include <stdio.h>
#include <stdlib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

using namespace SkinUI;

TFrame CaptureClient(HWND hWnd)
{
    TFrame frame;
    RECT client;
    // A frame without pixels tells the caller that the window could not be measured.
    if (!GetClientRect(hWnd, &client)) return frame;
    frame.width = client.right;
    frame.height = client.bottom;
    // Read from the screen: what Direct3D presents is not in the window's
    // own GDI picture.
    POINT origin = {0, 0};
    ClientToScreen(hWnd, &origin);
    HDC window = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = frame.width;
    // A negative height makes the bitmap top-down, so row 0 is the top of the client area and
    // pixel x,y lies at y * width + x.
    bi.bmiHeader.biHeight = -frame.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, frame.width, frame.height, window, origin.x, origin.y, SRCCOPY);
    // GDI may batch the BitBlt; the flush makes sure the pixels have arrived before they are read
    // directly through bits.
    GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
    // The bitmap holds 0x00RRGGBB and COLORREF is 0x00BBGGRR, so the channels are swapped: pure
    // red 0x00FF0000 becomes 0x000000FF.
    for (size_t i = 0; i < frame.pixels.size(); ++i)
        frame.pixels[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, window);
    return frame;
}

TFrame CaptureFrame(HWND hWnd, const char* png)
{
    TFrame frame = CaptureClient(hWnd);
    // Window and name are kept so that ShowsNear can repeat this capture.
    frame.hWnd = hWnd;
    if (png) {
        frame.png = png;
        SaveFramePng(frame, frame.png);
    }
    return frame;
}

// Tests the given frame before waiting, so a match returns at once even with a timeout of 0. On
// each retry the caller's frame is replaced, so later checks see the newest picture. A point
// outside the frame does not match and ends in false after the timeout.
bool ShowsNear(TFrame& frame, int x, int y, COLORREF color, DWORD timeoutMs)
{
    const auto shows = [&] {
        return x >= 0 && y >= 0 && x < frame.width && y < frame.height && NearColor(frame.At(x, y), color);
    };
    const DWORD start = GetTickCount();
    while (!shows()) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32
        // ms.
        if (GetTickCount() - start > timeoutMs) return false;
        PumpFor(10);
        frame = CaptureFrame(frame.hWnd, frame.png.empty() ? nullptr : frame.png.c_str());
    }
    return true;
}

bool SaveFramePng(const TFrame& frame, const std::string& name)
{
    if (frame.pixels.empty()) return false;
    // The result is ignored because the call also fails when the folder already exists.
    _mkdir("EffectFrames");
    std::vector<unsigned char> rgb(frame.pixels.size() * 3);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        rgb[i * 3] = GetRValue(frame.pixels[i]);
        rgb[i * 3 + 1] = GetGValue(frame.pixels[i]);
        rgb[i * 3 + 2] = GetBValue(frame.pixels[i]);
    }
    const std::string path = "EffectFrames/" + name + ".png";
    // Rows are packed without padding, so the stride is three bytes per pixel; a file of the same
    // name is overwritten.
    return stbi_write_png(path.c_str(), frame.width, frame.height, 3, rgb.data(), frame.width * 3) != 0;
}

bool NearColor(COLORREF actual, COLORREF expected, int tolerance)
{
    // Each channel is compared by itself and the limit is inclusive: with tolerance 3, 130 matches
    // 127 but 131 does not.
    return abs(GetRValue(actual) - GetRValue(expected)) <= tolerance &&
           abs(GetGValue(actual) - GetGValue(expected)) <= tolerance &&
           abs(GetBValue(actual) - GetBValue(expected)) <= tolerance;
}

std::string ColorText(COLORREF c)
{
    char text[32];
    snprintf(text, sizeof(text), "rgb(%u,%u,%u)", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

namespace {

// Shared by all held clocks, so setting one moves the time for the others too.
volatile DWORD g_heldNow = 0;

DWORD WINAPI HeldNow() { return g_heldNow; }

} // namespace

// The previous clock is saved in the initialiser, before the body puts HeldNow in its place.
CHeldClock::CHeldClock(DWORD start) : m_saved(EffectPlayer3DApi().now)
{
    g_heldNow = start;
    EffectPlayer3DApi().now = HeldNow;
}

CHeldClock::~CHeldClock() { EffectPlayer3DApi().now = m_saved; }

void CHeldClock::Set(DWORD now) { g_heldNow = now; }

DWORD CHeldClock::Now() const { return g_heldNow; }

namespace {

CBrokenDirect3D::Kind g_brokenKind = CBrokenDirect3D::NoObject;

// The real Direct3D object with one of its calls failing.
class CFailingDirect3D : public IDirect3D9 {
public:
    // Takes over the caller's reference to the real object; the last Release gives it back.
    explicit CFailingDirect3D(IDirect3D9* real) : m_real(real) {}
    virtual ~CFailingDirect3D() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return m_real->QueryInterface(riid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_refs); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the object may be deleted before the return.
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) {
            m_real->Release();
            delete this;
        }
        return refs;
    }
    HRESULT STDMETHODCALLTYPE RegisterSoftwareDevice(void* init) override
    {
        return m_real->RegisterSoftwareDevice(init);
    }
    UINT STDMETHODCALLTYPE GetAdapterCount() override { return m_real->GetAdapterCount(); }
    HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(UINT a, DWORD f, D3DADAPTER_IDENTIFIER9* id) override
    {
        return m_real->GetAdapterIdentifier(a, f, id);
    }
    UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT a, D3DFORMAT f) override
    {
        return m_real->GetAdapterModeCount(a, f);
    }
    HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT a, D3DFORMAT f, UINT m, D3DDISPLAYMODE* mode) override
    {
        return m_real->EnumAdapterModes(a, f, m, mode);
    }
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT a, D3DDISPLAYMODE* mode) override
    {
        return m_real->GetAdapterDisplayMode(a, mode);
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT a, D3DDEVTYPE t, D3DFORMAT d, D3DFORMAT b, WINBOOL w) override
    {
        if (g_brokenKind == CBrokenDirect3D::NoDeviceType) return D3DERR_NOTAVAILABLE;
        return m_real->CheckDeviceType(a, t, d, b, w);
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT a, D3DDEVTYPE t, D3DFORMAT af, DWORD u, D3DRESOURCETYPE r,
                                                D3DFORMAT f) override
    {
        return m_real->CheckDeviceFormat(a, t, af, u, r, f);
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT a, D3DDEVTYPE t, D3DFORMAT f, WINBOOL w,
                                                         D3DMULTISAMPLE_TYPE m, DWORD* q) override
    {
        return m_real->CheckDeviceMultiSampleType(a, t, f, w, m, q);
    }
    HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT a, D3DDEVTYPE t, D3DFORMAT af, D3DFORMAT rf,
                                                     D3DFORMAT df) override
    {
        return m_real->CheckDepthStencilMatch(a, t, af, rf, df);
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceFormatConversion(UINT a, D3DDEVTYPE t, D3DFORMAT s, D3DFORMAT d) override
    {
        return m_real->CheckDeviceFormatConversion(a, t, s, d);
    }
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT a, D3DDEVTYPE t, D3DCAPS9* caps) override
    {
        return m_real->GetDeviceCaps(a, t, caps);
    }
    HMONITOR STDMETHODCALLTYPE GetAdapterMonitor(UINT a) override { return m_real->GetAdapterMonitor(a); }
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT a, D3DDEVTYPE t, HWND focus, DWORD flags,
                                           D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** device) override
    {
        if (g_brokenKind == CBrokenDirect3D::NoDevice) {
            // The out pointer is cleared so that a caller cannot pick up a stale device after the
            // error.
            if (device) *device = nullptr;
            return D3DERR_NOTAVAILABLE;
        }
        return m_real->CreateDevice(a, t, focus, flags, pp, device);
    }

private:
    IDirect3D9* m_real;
    LONG m_refs = 1;
};

// Stands in for the create entry. It either returns no object at all or wraps the real one, whose
// calls then fail according to g_brokenKind; a null from the real creation is passed on unwrapped.
IDirect3D9* WINAPI CreateBroken(HMODULE library, UINT sdkVersion)
{
    if (g_brokenKind == CBrokenDirect3D::NoObject) return nullptr;
    IDirect3D9* real = CreateDirect3D9FromLibrary(library, sdkVersion);
    return real ? new CFailingDirect3D(real) : nullptr;
}

HRESULT WINAPI FailScene(IDirect3DDevice9*) { return D3DERR_INVALIDCALL; }

} // namespace

// Saves the whole table, then changes one entry. A missing library and a failing scene have
// entries of their own, while the remaining kinds share CreateBroken, which tells them apart by
// g_brokenKind.
CBrokenDirect3D::CBrokenDirect3D(Kind kind) : m_saved(EffectPlayer3DApi())
{
    g_brokenKind = kind;
    if (kind == NoLibrary)
        EffectPlayer3DApi().library = L"PondraNoSuchD3D9.dll";
    else if (kind == NoScene)
        EffectPlayer3DApi().beginScene = FailScene;
    else
        EffectPlayer3DApi().create = CreateBroken;
}

// Restores every entry, including the clock, so a held clock set up before this object stays in
// force.
CBrokenDirect3D::~CBrokenDirect3D() { EffectPlayer3DApi() = m_saved; }

/*
 * Flattens a control tree into a list of clipped, coloured rectangles, replays that list on each
 * WM_PAINT, and compares the resulting screen pixels with another window's. Create has to succeed
 * first, because it makes the memory bitmap that OnPaint draws into. Read then fills m_fills,
 * which OnPaint goes through in order. Read does not invalidate the window, so a new list shows
 * only where something else causes a repaint.
 */
#include "PlainTreeWindow.h"

#include "Core/ContainerUI.h"

#include <cstdio>

using namespace SkinUI;

namespace {
const wchar_t kClassName[] = L"PlainTreeBenchWindow";
}

CPlainTreeWindow::~CPlainTreeWindow()
{
    // A bitmap cannot be deleted while a DC holds it, so the old one goes back in first.
    if (m_memory) {
        SelectObject(m_memory, m_oldBitmap);
        DeleteDC(m_memory);
    }
    if (m_bitmap) DeleteObject(m_bitmap);
    if (m_hWnd) DestroyWindow(m_hWnd);
}

bool CPlainTreeWindow::Create(int width, int height)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&wc); // fails harmlessly when registered before
    // `this` travels as lpCreateParams to WM_NCCREATE, which WindowProc handles before this call
    // returns.
    m_hWnd = CreateWindowExW(0, kClassName, L"Plain GDI reference", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                             wc.hInstance, this);
    if (!m_hWnd) return false;
    HDC screen = GetDC(m_hWnd);
    m_memory = CreateCompatibleDC(screen);
    // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would have no colours.
    m_bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(m_hWnd, screen);
    m_oldBitmap = SelectObject(m_memory, m_bitmap);
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    return m_memory && m_bitmap;
}

void CPlainTreeWindow::Read(CControlUI* root)
{
    m_fills.clear();
    const RECT everything = {-100000, -100000, 100000, 100000};
    ReadControl(root, everything);
}

void CPlainTreeWindow::ReadControl(CControlUI* control, const RECT& clip)
{
    if (!control->IsVisible()) return;
    RECT rect;
    // An empty intersection ends the whole branch, since descendants are cut by this rectangle
    // too. A child spanning 80 to 150 in a parent spanning 0 to 100 is kept as 80 to 100.
    if (!IntersectRect(&rect, &control->GetPos(), &clip)) return;
    const DWORD color = control->GetBkColor();
    // Only a top byte of 0xFF passes, so translucent colours add no fill. 0xFFFF2040 becomes
    // RGB(255, 32, 64). Pushing before the recursion keeps parents beneath their children.
    if (color >= 0xFF000000) m_fills.push_back({rect, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF)});
    if (CContainerUI* container = dynamic_cast<CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i) ReadControl(container->GetItemAt(i), rect);
}

void CPlainTreeWindow::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    // This stock brush takes its colour from the DC, so no brush is created or deleted per fill.
    HGDIOBJ oldBrush = SelectObject(m_memory, GetStockObject(DC_BRUSH));
    for (const Fill& fill : m_fills) {
        RECT part;
        if (!IntersectRect(&part, &fill.rect, &ps.rcPaint)) continue;
        SetDCBrushColor(m_memory, fill.color);
        FillRect(m_memory, &part, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    SelectObject(m_memory, oldBrush);
    // Bitmap and window share coordinates, so source and target corners are the same.
    BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top,
           m_memory, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    EndPaint(m_hWnd, &ps);
    ++m_paints;
}

LRESULT CALLBACK CPlainTreeWindow::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before this one find no stored pointer and fall through to
    // DefWindowProcW.
    if (message == WM_NCCREATE) {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    CPlainTreeWindow* self = reinterpret_cast<CPlainTreeWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (message == WM_PAINT && self && self->m_memory) {
        self->OnPaint();
        return 0;
    }
    // Claims the background is erased, so nothing is drawn before OnPaint's copy.
    if (message == WM_ERASEBKGND) return 1;
    // The handle dies here; clearing it keeps the destructor from destroying the window again.
    if (message == WM_NCDESTROY && self) self->m_hWnd = nullptr;
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

namespace {
// The client area of a window as it is on the screen, 4 bytes a pixel, top
// row first.
std::vector<unsigned char> WindowPixels(HWND hWnd)
{
    RECT client;
    GetClientRect(hWnd, &client);
    const int width = client.right, height = client.bottom;
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top to bottom.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = GetDC(hWnd);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section && bits) {
        HGDIOBJ old = SelectObject(memory, section);
        BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        // GDI may batch calls, so the copy must finish before the bits are read directly.
        GdiFlush();
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char*>(bits)[i];
        // The fourth byte means nothing on a screen capture.
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
        SelectObject(memory, old);
    }
    if (section) DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(hWnd, dc);
    return pixels;
}

long DifferentPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    // Windows of different sizes give -1, which SamePixels also takes as a difference.
    if (a.size() != b.size()) return -1;
    long count = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
    return count;
}
} // namespace

void RaiseWindow(HWND hWnd)
{
    SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Sends a pending WM_PAINT straight to the window procedure, without waiting for a message
    // loop.
    UpdateWindow(hWnd);
    GdiFlush();
}

bool SamePixels(const CPlainTreeWindow& plain, HWND toolkit)
{
    // The reference is captured before the toolkit's window is raised over it.
    RaiseWindow(plain.Window());
    const std::vector<unsigned char> plainPixels = WindowPixels(plain.Window());
    RaiseWindow(toolkit);
    const long differ = DifferentPixels(WindowPixels(toolkit), plainPixels);
    if (differ != 0) printf("the reference's pixels differ from the toolkit's in %ld pixels\n", differ);
    return differ == 0;
}

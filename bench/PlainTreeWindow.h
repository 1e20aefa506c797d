#pragma once
// PlainTreeWindow.h: the reference of the toolkit's paint benchmarks. A
// plain Win32 window that paints the pixels of a laid-out tree of plain
// coloured controls by bare GDI calls: each control's opaque background
// colour filled over its rectangle (cut by its ancestors'), parents before
// children, into a memory bitmap that is copied onto the window - the
// double buffering the paint manager does - and only where the window is
// invalid. Everything about the tree is read once, before any timing.
#include "Core/ControlUI.h"

#include <windows.h>

#include <vector>

class CPlainTreeWindow {
public:
    CPlainTreeWindow() = default;
    CPlainTreeWindow(const CPlainTreeWindow&) = delete;
    CPlainTreeWindow& operator=(const CPlainTreeWindow&) = delete;
    ~CPlainTreeWindow();

    // A popup window at (0, 0) of the given size, shown without activation.
    bool Create(int width, int height);
    HWND Window() const { return m_hWnd; }
    // Reads the rectangles and colours of the tree as it stands now.
    void Read(SkinUI::CControlUI* root);
    size_t Fills() const { return m_fills.size(); }
    // WM_PAINT calls seen, for the check that the reference painted.
    long Paints() const { return m_paints; }

private:
    struct Fill {
        RECT rect;
        COLORREF color;
    };
    void ReadControl(SkinUI::CControlUI* control, const RECT& clip);
    void OnPaint();
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    std::vector<Fill> m_fills;
    long m_paints = 0;
};

// Brings a window above the other (they overlap) and paints what that
// uncovered, so that a side is timed on a window the user sees whole.
void RaiseWindow(HWND hWnd);
// Whether the toolkit's window and the reference show the same pixels on
// the screen, each raised in turn; prints how many differ when they do not.
bool SamePixels(const CPlainTreeWindow& plain, HWND toolkit);

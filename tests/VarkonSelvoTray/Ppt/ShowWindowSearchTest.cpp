// Which top-level window counts as a program's show window.
#include "PresentationFixture.h"

#include "Ppt/PowerPointMgrImpl.h"

namespace {

// Owns the windows of one case. Each block of the test makes its own object, so one case's windows
// are gone before the next case searches; a leftover would be found there and give a wrong match.
class CWindows {
public:
    ~CWindows()
    {
        for (HWND window : m_windows) DestroyWindow(window);
    }
    // A hidden top-level window; classes are registered on first use.
    HWND Add(const wchar_t* className, const wchar_t* title, DWORD style)
    {
        WNDCLASSW record = {};
        record.lpfnWndProc = DefWindowProcW;
        record.hInstance = GetModuleHandleW(nullptr);
        record.lpszClassName = className;
        // Registering a name a second time fails and leaves the first class in place, so the
        // result is not checked: the window is created by class name either way. The WPS case
        // relies on this with its repeated QWidget.
        RegisterClassW(&record);
        // The style never holds WS_VISIBLE, so nothing flashes up on the desktop, and the search
        // has to accept windows that are not shown.
        HWND window = CreateWindowExW(0, className, title, style, 0, 0, 100, 100, nullptr, nullptr,
                                      record.hInstance, nullptr);
        m_windows.push_back(window);
        return window;
    }

private:
    std::vector<HWND> m_windows;
};

const DWORD kPlain = WS_POPUP;
const DWORD kWithMinimizeBox = WS_POPUP | WS_MINIMIZEBOX;

} // namespace

TEST_F(PresentationTest, ShowWindowsAreFoundByClassStyleAndTitle)
{
    using Impl = CPowerPointMgrImpl;
    {
        CWindows none;
        // These need a desktop without a real show window: the search is not limited to the
        // windows made here.
        EXPECT_EQ(nullptr, Impl::FindShowWindow(Impl::KIND_POWERPOINT));
        EXPECT_EQ(nullptr, Impl::FindShowWindow(Impl::KIND_WPS));
    }
    {
        SCOPED_TRACE("a pane window with a minimise box is an editing window; the screen window is used");
        CWindows windows;
        windows.Add(L"paneClassDC", L"", kWithMinimizeBox);
        HWND screen = windows.Add(L"screenClass", L"", kPlain);
        EXPECT_EQ(screen, Impl::FindShowWindow(Impl::KIND_POWERPOINT));
        EXPECT_EQ(nullptr, Impl::FindShowWindow(Impl::KIND_WPS));
    }
    {
        SCOPED_TRACE("a suitable pane window comes before the screen window");
        CWindows windows;
        windows.Add(L"screenClass", L"", kPlain);
        HWND pane = windows.Add(L"paneClassDC", L"", kPlain);
        EXPECT_EQ(pane, Impl::FindShowWindow(Impl::KIND_POWERPOINT));
    }
    {
        SCOPED_TRACE("a screen window with a minimise box does not count");
        CWindows windows;
        windows.Add(L"screenClass", L"", kWithMinimizeBox);
        EXPECT_EQ(nullptr, Impl::FindShowWindow(Impl::KIND_POWERPOINT));
    }
    {
        SCOPED_TRACE("WPS: only a QWidget window whose title holds the show text");
        CWindows windows;
        // Three near misses: the first title lacks the show words, the second lacks the program's
        // name, and the third has both but under another class.
        windows.Add(L"QWidget", L"WPS演示", kPlain);
        windows.Add(L"QWidget", L"幻灯片放映", kPlain);
        windows.Add(L"screenClass2", L"WPS演示 幻灯片放映", kPlain);
        EXPECT_EQ(nullptr, Impl::FindShowWindow(Impl::KIND_WPS));
        // The words stand in the middle of a longer title, and the minimise box does not rule the
        // window out as it does for PowerPoint.
        HWND show = windows.Add(L"QWidget", L"演示文稿1 - WPS演示 幻灯片放映 - 第 2 页", kWithMinimizeBox);
        EXPECT_EQ(show, Impl::FindShowWindow(Impl::KIND_WPS));
        EXPECT_EQ(nullptr, Impl::FindShowWindow(Impl::KIND_POWERPOINT));
    }
}

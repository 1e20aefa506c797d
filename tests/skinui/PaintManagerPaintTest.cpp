// Layout on the first paint, "windowinit", what the double buffer puts on
// the screen, and a tree that goes whole with its manager.
#include "PaintManagerTestFixture.h"

using namespace SkinUI;

namespace {

const COLORREF kRoot = RGB(0x33, 0x66, 0x99);

struct Probe {
    int x, y;
    COLORREF color;
};

const Probe kStandardPixels[] = {
    {60, 35, RGB(255, 0, 0)}, {170, 35, RGB(0, 255, 0)}, {280, 35, RGB(0, 0, 255)}, {350, 250, RGB(128, 128, 128)},
    {10, 10, RGB(255, 0, 0)}, {109, 59, RGB(255, 0, 0)}, {110, 35, kRoot},          {5, 5, kRoot},
    {200, 150, kRoot},        {399, 0, kRoot},
};

// Reads the whole client area of a window drawn by PrintWindow (through
// WM_PRINTCLIENT) into a 32-bit DIB.
std::vector<DWORD> PrintClient(HWND hWnd)
{
    HDC window = GetDC(hWnd);
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = CTestWindow::kWidth;
    bi.bmiHeader.biHeight = -CTestWindow::kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    PrintWindow(hWnd, memory, PW_CLIENTONLY);
    GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    std::vector<DWORD> pixels(p, p + CTestWindow::kWidth * CTestWindow::kHeight);
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(hWnd, window);
    return pixels;
}

COLORREF At(const std::vector<DWORD>& pixels, int x, int y)
{
    const DWORD bgrx = pixels[static_cast<size_t>(y) * CTestWindow::kWidth + x];
    return RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF);
}

void Repaint(HWND hWnd)
{
    InvalidateRect(hWnd, nullptr, FALSE);
    UpdateWindow(hWnd);
}

TEST_F(PaintManagerTest, WindowInitIsSentOnceAfterTheFirstLayout)
{
    // SetUp painted once already.
    ASSERT_TRUE(tree.root->GetPos() == CUIRect(0, 0, CTestWindow::kWidth, CTestWindow::kHeight));
    EXPECT_TRUE(tree.a->GetPos() == CUIRect(10, 10, 110, 60));
    for (int i = 0; i < 3; ++i) Repaint(wnd.GetHWND());
    EXPECT_EQ(0, wnd.CountNotify(L"windowinit"));

    // A new tree gets its own "windowinit"; the old one is destroyed later.
    std::vector<std::wstring> log2;
    TStandardTree second = BuildStandardTree(&log2);
    second.root->SetName(L"root2");
    ASSERT_TRUE(wnd.pm.AttachDialog(second.root));
    EXPECT_EQ(second.b, wnd.pm.FindControl(L"B"));
    Repaint(wnd.GetHWND());
    Repaint(wnd.GetHWND());
    EXPECT_EQ(1, wnd.CountNotify(L"windowinit"));
    EXPECT_EQ(1, wnd.CountNotify(L"windowinit", L"root2"));
    PumpFor(20);
    tree = TStandardTree();  // the first tree is gone now
    EXPECT_FALSE(wnd.pm.AttachDialog(nullptr));
}

namespace {

// Counts its destructions.
class CCountedUI : public CControlUI {
public:
    explicit CCountedUI(int* destroyed) : m_destroyed(destroyed) {}
    ~CCountedUI() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

// Lets go of its children in its own destructor, before the container's
// would, with delayed destruction still on: they go to the manager's
// clean-up list.
class CEarlyReleasingUI : public CContainerUI {
public:
    ~CEarlyReleasingUI() override { RemoveAll(); }
};

} // namespace

// Controls handed to the clean-up list while the manager's own tree goes
// end with the manager (there is no later clean-up for them) and are freed
// with the rest of the tree when the message loop gets to them.
TEST(PaintManagerInit, TheTreeGoesWholeWithItsManager)
{
    int destroyed = 0;
    {
        CTestWindow wnd;
        CContainerUI* root = new CContainerUI;
        CEarlyReleasingUI* holder = new CEarlyReleasingUI;
        root->Add(holder);
        for (int i = 0; i < 3; ++i) holder->Add(new CCountedUI(&destroyed));
        ASSERT_TRUE(wnd.Open(root));
        wnd.Close();
        PumpFor(20);
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_TRUE(PumpUntilThenFor([&] { return destroyed >= 3; }, 30, 3000));
    EXPECT_EQ(3, destroyed);
}

TEST(PaintManagerInit, WindowInitFollowsTheFirstPaint)
{
    std::vector<std::wstring> log;
    CTestWindow wnd;
    TStandardTree tree = BuildStandardTree(&log);
    ASSERT_TRUE(wnd.Show());
    ASSERT_TRUE(wnd.pm.AttachDialog(tree.root));
    EXPECT_TRUE(wnd.notes.empty());
    UpdateWindow(wnd.GetHWND());
    // The paint lays out, says "windowinit", then gives the first tab stop
    // the focus.
    EXPECT_EQ((Log{L"windowinit:root", L"setfocus:A"}), wnd.NotifyTypes());
    for (int i = 0; i < 3; ++i) Repaint(wnd.GetHWND());
    EXPECT_EQ(1, wnd.CountNotify(L"windowinit"));
    // The focus went to the first tab stop with that paint.
    EXPECT_EQ(tree.a, wnd.pm.GetFocus());
}

TEST_F(PaintManagerTest, PaintingGoesThroughTheOffscreenBitmap)
{
    tree.a->paintedInto.clear();
    Repaint(wnd.GetHWND());
    ASSERT_FALSE(tree.a->paintedInto.empty());
    for (HDC dc : tree.a->paintedInto) {
        EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), GetObjectType(dc));
        EXPECT_EQ(wnd.pm.GetOffscreenDC(), dc);
    }
    // Only the update rectangle is painted: C lies outside this one.
    tree.a->paintedInto.clear();
    tree.c->paintedInto.clear();
    RECT onlyA = {0, 0, 115, 65};
    InvalidateRect(wnd.GetHWND(), &onlyA, FALSE);
    UpdateWindow(wnd.GetHWND());
    EXPECT_EQ(1u, tree.a->paintedInto.size());
    EXPECT_TRUE(tree.c->paintedInto.empty());
    EXPECT_EQ(1, Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(wnd.pm.GetPaintDC()), 0));
}

TEST_F(PaintManagerTest, PixelsOnScreenMatchTheTree)
{
    for (const auto& p : kStandardPixels)
        EXPECT_EQ(p.color, wnd.PixelAt(p.x, p.y)) << "at " << p.x << "," << p.y;

    tree.b->SetBkColor(0xFFFFFF00);  // invalidates just B
    UpdateWindow(wnd.GetHWND());
    EXPECT_EQ(RGB(255, 255, 0), wnd.PixelAt(170, 35));
    EXPECT_EQ(RGB(255, 0, 0), wnd.PixelAt(60, 35));

    tree.c->SetVisible(false);
    UpdateWindow(wnd.GetHWND());
    EXPECT_EQ(kRoot, wnd.PixelAt(280, 35));

    tree.a->SetPos(RECT{20, 100, 60, 140});  // repaints the old and the new place
    UpdateWindow(wnd.GetHWND());
    EXPECT_EQ(RGB(255, 0, 0), wnd.PixelAt(40, 120));
    EXPECT_EQ(kRoot, wnd.PixelAt(60, 35));
}

TEST_F(PaintManagerTest, PrintClientDrawsTheSamePixels)
{
    const std::vector<DWORD> pixels = PrintClient(wnd.GetHWND());
    for (const auto& p : kStandardPixels) EXPECT_EQ(p.color, At(pixels, p.x, p.y)) << "at " << p.x << "," << p.y;
}

TEST_F(PaintManagerTest, UpdateRectanglesCanBeOutlined)
{
    wnd.pm.SetShowUpdateRect(true);
    RECT rc = {0, 0, 150, 100};
    InvalidateRect(wnd.GetHWND(), &rc, FALSE);
    UpdateWindow(wnd.GetHWND());
    EXPECT_EQ(RGB(220, 0, 0), wnd.PixelAt(0, 50));
    EXPECT_EQ(RGB(220, 0, 0), wnd.PixelAt(149, 99));
    EXPECT_EQ(RGB(255, 0, 0), wnd.PixelAt(60, 35));
    EXPECT_EQ(kRoot, wnd.PixelAt(1, 50));
}

TEST_F(PaintManagerTest, BackgroundCopyKeepsTheFirstPixelsUnderTransparentParts)
{
    // A root without a colour leaves the buffer's pixels alone; with the
    // background copy they are the window's pixels from the first paint.
    wnd.pm.SetBackgroundCopy(true);
    Repaint(wnd.GetHWND());  // copies the current (painted) screen once
    tree.root->SetBkColor(0);
    tree.a->SetVisible(false);
    Repaint(wnd.GetHWND());
    EXPECT_EQ(RGB(255, 0, 0), wnd.PixelAt(60, 35));  // what the window showed first
    EXPECT_EQ(kRoot, wnd.PixelAt(200, 150));
}

TEST_F(PaintManagerTest, TransparencyAndWindowLimits)
{
    wnd.pm.SetTransparent(128);
    EXPECT_EQ(128, wnd.pm.GetTransparent());
    EXPECT_NE(0, GetWindowLongW(wnd.GetHWND(), GWL_EXSTYLE) & WS_EX_LAYERED);
    wnd.pm.SetTransparent(300);
    EXPECT_EQ(255, wnd.pm.GetTransparent());
    EXPECT_EQ(0, GetWindowLongW(wnd.GetHWND(), GWL_EXSTYLE) & WS_EX_LAYERED);

    wnd.pm.SetMinInfo(200, 100);
    wnd.pm.SetMaxInfo(0, 700);
    MINMAXINFO info = {};
    info.ptMaxTrackSize.x = 1234;
    Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(200, info.ptMinTrackSize.x);
    EXPECT_EQ(100, info.ptMinTrackSize.y);
    EXPECT_EQ(1234, info.ptMaxTrackSize.x);  // 0 leaves the system's value
    EXPECT_EQ(700, info.ptMaxTrackSize.y);
}

} // namespace

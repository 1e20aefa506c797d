// The edit as it shows on the screen: its state images and background by
// state, the tip in its own colour, the password mask, the native window's
// background colour, and an edit that goes away while its native window is
// open (from the program, or from a handler of its own notifications).
// Screenshots of the states land beside the test program.
#include "ControlTestSupport.h"
#include "EditTestSupport.h"
#include "ImageFixtures.h"
#include "QuarantineHeap.h"
#include "ScratchFolder.h"
#include "SkinUITestSupport.h"

#include "Controls/EditWnd.h"
#include "Core/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

const COLORREF kNormal = RGB(128, 128, 128);
const COLORREF kHot = RGB(0, 160, 0);
const COLORREF kFocused = RGB(220, 220, 0);
const COLORREF kDisabled = RGB(160, 0, 0);

// A 4x4 PNG of one colour in `folder`, as an image description.
std::wstring SolidImage(const ScratchFolder& folder, const wchar_t* name, COLORREF color)
{
    const TRgba px = {GetRValue(color), GetGValue(color), GetBValue(color), 255};
    const std::string png = MakePng(4, 4, std::vector<TRgba>(16, px));
    const std::wstring path = folder.At(name);
    std::ofstream(std::filesystem::path(path), std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
    return L"file='" + path + L"'";
}

bool Near(COLORREF a, COLORREF b, int tolerance = 24)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Pixels of a rectangle of the window near one colour.
int CountNear(HWND hWnd, const RECT& rc, COLORREF color)
{
    const std::unique_ptr<CMemoryCanvas> shot = CaptureClient(hWnd);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const DWORD rgb = shot->Rgb(x, y);
            if (Near(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF), color)) ++n;
        }
    return n;
}

// The text rectangle of an edit (its place less the padding of 4, 3, 4, 3).
RECT TextArea(CControlUI* c)
{
    const RECT& rc = c->GetPos();
    return RECT{rc.left + 4, rc.top + 3, rc.right - 4, rc.bottom - 3};
}

class EditPaintTest : public CEditWindowFixture {
protected:
    // Inside the border, outside the text rectangle (the native window never
    // covers it).
    COLORREF Body(CControlUI* c) { return wnd.PixelAt(c->GetPos().left + 2, c->GetPos().bottom - 2); }
    void Hover(CControlUI* c)
    {
        const RECT& rc = c->GetPos();
        MouseMove(wnd.GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        PumpFor(30);
    }
    void MoveAway()
    {
        MouseMove(wnd.GetHWND(), CTestWindow::kWidth - 10, CTestWindow::kHeight - 40);
        PumpFor(30);
    }

    ScratchFolder folder{"editpainttest"};
};

// An edit on the quarantine heap: a write into it after it is freed shows.
class CQuarantinedEdit : public CEditUI {
public:
    static void* operator new(size_t n) { return CQuarantineHeap::Allocate(n); }
    static void operator delete(void* p, size_t n) { CQuarantineHeap::Free(p, n); }
};

CEditUI* AddQuarantinedEdit(CContainerUI* root, const wchar_t* name, const RECT& rc)
{
    CEditUI* edit = new CQuarantinedEdit;
    edit->SetName(name);
    edit->SetAttribute(L"float", L"true");
    edit->SetFixedXY(SIZE{rc.left, rc.top});
    edit->SetFixedWidth(rc.right - rc.left);
    edit->SetFixedHeight(rc.bottom - rc.top);
    root->Add(edit);
    return edit;
}

} // namespace

TEST_F(EditPaintTest, StateImagesFollowHoverFocusAndEnabling)
{
    const std::wstring images = L"normalimage=\"" + SolidImage(folder, L"n.png", kNormal) + L"\" hotimage=\"" +
                                SolidImage(folder, L"h.png", kHot) + L"\" focusedimage=\"" +
                                SolidImage(folder, L"f.png", kFocused) + L"\" disabledimage=\"" +
                                SolidImage(folder, L"d.png", kDisabled) + L"\"";
    CEditUI* edit = AddEdit(root, L"e", RECT{20, 20, 220, 60}, (images + L" text=\"state\"").c_str());
    CEditUI* broken = AddEdit(root, L"b", RECT{20, 100, 220, 140});
    broken->SetAttribute(L"normalimage", SolidImage(folder, L"n2.png", kNormal).c_str());
    broken->SetAttribute(L"hotimage", (L"file='" + folder.At(L"missing.png") + L"'").c_str());
    Open();
    MoveAway();
    EXPECT_TRUE(Near(kNormal, Body(edit)));
    SaveScreenshot(wnd.GetHWND(), L"edit_normal.png");

    Hover(edit);
    EXPECT_TRUE(Near(kHot, Body(edit)));
    SaveScreenshot(wnd.GetHWND(), L"edit_hot.png");

    ASSERT_NE(nullptr, ClickInto(edit));
    PumpFor(30);
    EXPECT_TRUE(Near(kFocused, Body(edit)));
    SaveScreenshot(wnd.GetHWND(), L"edit_focused.png");

    ClickAway();
    MoveAway();
    EXPECT_TRUE(Near(kNormal, Body(edit)));

    edit->SetEnabled(false);
    PumpFor(30);
    EXPECT_TRUE(Near(kDisabled, Body(edit)));
    Hover(edit);
    EXPECT_TRUE(Near(kDisabled, Body(edit)));
    SaveScreenshot(wnd.GetHWND(), L"edit_disabled.png");
    edit->SetEnabled(true);
    MoveAway();
    EXPECT_TRUE(Near(kNormal, Body(edit)));

    // A hot image that cannot be drawn: the normal image shows, and the
    // broken one is dropped.
    Hover(broken);
    EXPECT_TRUE(Near(kNormal, Body(broken)));
    EXPECT_TRUE(broken->GetHotImage().IsEmpty());
}

TEST_F(EditPaintTest, BackgroundTextTipAndPasswordAsPainted)
{
    const COLORREF kText = RGB(0, 0, 255);
    const COLORREF kTip = RGB(255, 0, 0);
    CEditUI* plain = AddEdit(root, L"plain", RECT{20, 20, 220, 52},
                             L"text=\"Text\" textcolor=\"#FF0000FF\" bkcolor=\"#FFFFFFFF\"");
    CEditUI* tip = AddEdit(root, L"tip", RECT{20, 60, 220, 92}, L"tipvalue=\"Hint\" tipvaluecolor=\"#FFFF0000\" "
                                                                 L"textcolor=\"#FF0000FF\"");
    CEditUI* locked = AddEdit(root, L"locked", RECT{20, 100, 220, 132},
                              L"text=\"ro\" readonly=\"true\" disabledbkcolor=\"#FFC0C0C0\"");
    // The same look, once as a password and once as the mask typed out.
    CEditUI* secret = AddEdit(root, L"secret", RECT{20, 140, 220, 172},
                              L"password=\"true\" passwordchar=\"#\" textcolor=\"#FF000000\"");
    secret->SetText(L"a\u4E2Dc");
    CEditUI* mask = AddEdit(root, L"mask", RECT{20, 180, 220, 212}, L"text=\"###\" textcolor=\"#FF000000\"");
    Open();
    // The tip shows once the edit has been left empty.
    ASSERT_NE(nullptr, ClickInto(tip));
    ClickAway();
    MoveAway();
    SaveScreenshot(wnd.GetHWND(), L"edit_text_tip_password.png");

    EXPECT_TRUE(Near(RGB(255, 255, 255), Body(plain)));
    EXPECT_GT(CountNear(wnd.GetHWND(), TextArea(plain), kText), 10);
    EXPECT_EQ(0, CountNear(wnd.GetHWND(), TextArea(plain), kTip));

    EXPECT_EQ(L"Hint", TextOf(tip));
    EXPECT_GT(CountNear(wnd.GetHWND(), TextArea(tip), kTip), 10) << "the tip in the tip colour";
    EXPECT_EQ(0, CountNear(wnd.GetHWND(), TextArea(tip), kText));

    EXPECT_TRUE(Near(RGB(0xC0, 0xC0, 0xC0), Body(locked))) << "read-only: the disabled background";

    const std::unique_ptr<CMemoryCanvas> shot = CaptureClient(wnd.GetHWND());
    const RECT a = TextArea(secret);
    const RECT b = TextArea(mask);
    int differ = 0, dark = 0;
    for (int y = 0; y < a.bottom - a.top; ++y)
        for (int x = 0; x < a.right - a.left; ++x) {
            const DWORD pa = shot->Rgb(a.left + x, a.top + y);
            if (pa != shot->Rgb(b.left + x, b.top + y)) ++differ;
            if ((pa & 0xFF) < 0x80) ++dark;
        }
    EXPECT_EQ(0, differ) << "one mask character for each character";
    EXPECT_GT(dark, 10);
    EXPECT_EQ(L"a\u4E2Dc", TextOf(secret)) << "the mask is only painted";
}

// The native window paints its background in the colour given as ARGB,
// converted to the COLORREF order; a read-only edit's in its disabled
// background colour.
TEST_F(EditPaintTest, NativeWindowBackgroundColours)
{
    CEditUI* orange = AddEdit(root, L"orange", RECT{20, 20, 220, 60}, L"nativebkcolor=\"#FFFF8000\" text=\"i\"");
    CEditUI* locked = AddEdit(root, L"locked", RECT{20, 80, 220, 120},
                              L"readonly=\"true\" disabledbkcolor=\"#FF20A0E0\" text=\"i\"");
    CEditUI* plain = AddEdit(root, L"plain", RECT{20, 140, 220, 180}, L"text=\"i\"");
    Open();
    struct TCase {
        CEditUI* edit;
        COLORREF expected;
    } cases[] = {{orange, RGB(255, 128, 0)}, {locked, RGB(0x20, 0xA0, 0xE0)}, {plain, RGB(255, 255, 255)}};
    for (const TCase& c : cases) {
        HWND native = ClickInto(c.edit);
        ASSERT_NE(nullptr, native);
        InvalidateRect(native, nullptr, TRUE);
        PumpFor(50);
        RECT placed = {};
        GetWindowRect(native, &placed);
        MapWindowPoints(nullptr, wnd.GetHWND(), reinterpret_cast<POINT*>(&placed), 2);
        // Right of the one-letter text, inside the native window.
        const COLORREF seen = wnd.PixelAt(placed.right - 8, (placed.top + placed.bottom) / 2);
        EXPECT_TRUE(Near(c.expected, seen)) << TextOf(c.edit).size() << " " << c.edit->GetName().GetData() << " 0x"
                                            << std::hex << seen;
        if (c.edit == orange) SaveScreenshot(wnd.GetHWND(), L"edit_native_bkcolor.png");
        ClickAway();
    }
}

// The edit goes away while its native window is open: nothing writes into
// the freed edit afterwards and its native window goes with it, whether the
// program removes it or a handler of its own "textchanged", "return" or
// "killfocus" does, and whether the container frees it at once or after the
// current message.
TEST_F(EditPaintTest, EditRemovedWhileItsNativeWindowIsOpen)
{
    CQuarantineHeap::Empty();
    int freed = CQuarantineHeap::FreedCount();
    AddEdit(root, L"stay", RECT{20, 80, 220, 112});
    Open();

    for (const bool delayed : {false, true}) {
        root->SetDelayedDestroy(delayed);
        CEditUI* edit = AddQuarantinedEdit(root, L"gone", RECT{20, 20, 220, 52});
        wnd.pm.NeedUpdate();
        PumpFor(50);
        HWND native = ClickInto(edit);
        ASSERT_NE(nullptr, native);
        TypeText(L"ab");
        root->Remove(edit);
        if (!delayed) {
            EXPECT_FALSE(IsWindow(native)) << "destroyed before its owner";
        }
        PumpUntil([&] { return !IsWindow(native); }, 2000);
        PumpFor(50);
        EXPECT_FALSE(IsWindow(native)) << delayed;
        EXPECT_EQ(++freed, CQuarantineHeap::FreedCount()) << delayed;
        EXPECT_TRUE(CQuarantineHeap::Untouched()) << delayed;

        const struct {
            const wchar_t* type;
            const wchar_t* keys;
            WORD vk;
        } handlers[] = {{L"textchanged", L"x", 0}, {L"return", L"", VK_RETURN}, {L"killfocus", L"", 0}};
        for (const auto& h : handlers) {
            edit = AddQuarantinedEdit(root, L"gone", RECT{20, 20, 220, 52});
            wnd.pm.NeedUpdate();
            PumpFor(50);
            native = ClickInto(edit);
            ASSERT_NE(nullptr, native) << h.type;
            bool removed = false;
            wnd.hook = [&](TNotifyMsg& msg) {
                if (msg.sType == h.type && msg.pSender == edit && !removed) {
                    removed = true;
                    root->Remove(edit);
                }
            };
            if (*h.keys) TypeText(h.keys);
            if (h.vk) KeyTap(h.vk);
            if (wcscmp(h.type, L"killfocus") == 0) ClickAway();
            PumpUntil([&] { return !IsWindow(native); }, 2000);
            PumpFor(50);
            wnd.hook = nullptr;
            EXPECT_TRUE(removed) << h.type;
            EXPECT_FALSE(IsWindow(native)) << h.type << delayed;
            EXPECT_EQ(++freed, CQuarantineHeap::FreedCount()) << h.type << delayed;
            EXPECT_TRUE(CQuarantineHeap::Untouched()) << h.type << delayed;
        }
    }

    // The window still takes typing in the edit that stayed.
    CEditUI* stay = static_cast<CEditUI*>(wnd.pm.FindControl(L"stay"));
    ASSERT_NE(nullptr, stay);
    ASSERT_NE(nullptr, ClickInto(stay));
    TypeText(L"ok");
    EXPECT_EQ(L"ok", TextOf(stay));
    CQuarantineHeap::Empty();
}

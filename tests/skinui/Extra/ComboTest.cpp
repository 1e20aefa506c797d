// The combo and combo box built from a skin and driven by real input: the
// drop-down opens under the combo with the rows, a click or a key chooses,
// Escape and Return close, the face shows the chosen row; the combo box's arrow
// frame follows the state. Screenshots: combo_closed.png, combo_open.png.
#include "ExtraTestSupport.h"
#include "ImageFixtures.h"
#include "SkinUITestSupport.h"

#include "Controls/Combo/ComboBoxUI.h"
#include "Controls/Combo/ComboUI.h"
#include "Controls/Combo/ComboWnd.h"
#include "Controls/List/ListLabelElementUI.h"
#include "Core/VerticalLayoutUI.h"
#include "Core/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

const COLORREF kFaceText = RGB(200, 0, 0);
// The five frames of the arrow strip: normal, hot, pushed, focused, disabled.
const COLORREF kFrames[5] = {RGB(0, 0, 255), RGB(0, 200, 0), RGB(255, 0, 255), RGB(255, 160, 0), RGB(120, 120, 120)};
const int kRowHeight = 24;

std::wstring WriteArrowStrip(const ScratchFolder& folder)
{
    std::vector<TRgba> pixels;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) {
            const COLORREF c = kFrames[x / 20];
            pixels.push_back(TRgba{GetRValue(c), GetGValue(c), GetBValue(c), 255});
        }
    const std::wstring path = folder.At(L"arrow.png");
    WriteBytes(path, MakePng(100, 20, pixels));
    return path;
}

std::wstring Rows()
{
    std::wstring rows;
    const wchar_t* names[] = {L"Apple", L"Banana", L"Cherry", L"Damson", L"Elder"};
    for (const wchar_t* n : names)
        rows += L"<ListLabelElement name=\"" + std::wstring(n) + L"\" text=\"" + n + L"\" height=\"24\" />";
    return rows;
}

struct ComboWindow {
    CHookedWindow window;
    CComboUI* combo = nullptr;
    CComboBoxUI* box = nullptr;
    CComboBoxUI* plain = nullptr;
};

bool OpenComboWindow(ComboWindow& w, const std::wstring& arrow)
{
    const std::wstring xml =
        L"<Window><VerticalLayout bkcolor=\"#FFFFFFFF\">"
        L"<Combo name=\"combo\" float=\"true\" pos=\"20,20,180,48\" bkcolor=\"#FFE8E8E8\" bordersize=\"1\" "
        L"bordercolor=\"#FF000000\" textpadding=\"6,0,6,0\" itemselectedtextcolor=\"#FFC80000\" "
        L"itemselectedbkcolor=\"#FFB0D0FF\" itemhotbkcolor=\"#FFFFE080\" dropboxsize=\"0,200\">" +
        Rows() +
        L"</Combo>"
        L"<ComboBox name=\"box\" float=\"true\" pos=\"200,20,360,48\" bkcolor=\"#FFFFFFFF\" bordersize=\"1\" "
        L"bordercolor=\"#FF000000\" arrowimage=\"file='" + arrow + L"' source='0,0,100,20'\">" + Rows() +
        L"</ComboBox>"
        L"<ComboBox name=\"plain\" float=\"true\" pos=\"200,80,360,108\" bkcolor=\"#FFFFFFFF\" "
        L"arrowimage=\"file='" + arrow + L"'\">" + Rows() +
        L"</ComboBox>"
        L"</VerticalLayout></Window>";
    if (!OpenSkin(w.window, xml)) return false;
    w.combo = static_cast<CComboUI*>(w.window.pm.FindControl(L"combo"));
    w.box = static_cast<CComboBoxUI*>(w.window.pm.FindControl(L"box"));
    w.plain = static_cast<CComboBoxUI*>(w.window.pm.FindControl(L"plain"));
    return w.combo && w.box && w.plain;
}

HWND DropDownOf(CComboUI* combo) { return combo->GetDropDown() ? combo->GetDropDown()->GetHWND() : nullptr; }

bool WaitClosed(CComboUI* combo)
{
    return PumpUntil([&] { return combo->GetDropDown() == nullptr; }, 3000);
}

} // namespace

TEST(ComboTest, ClickOpensTheRowsAndAClickedRowIsChosen)
{
    ScratchFolder folder("combotest");
    ComboWindow w;
    ASSERT_TRUE(OpenComboWindow(w, WriteArrowStrip(folder)));
    ASSERT_EQ(w.combo->GetCount(), 5);
    EXPECT_EQ(w.combo->GetCurSel(), -1);
    SaveScreenshot(w.window.GetHWND(), L"combo_closed.png");

    ClickAndSettle(w.window.GetHWND(), 100, 34);
    HWND popup = DropDownOf(w.combo);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(w.window.CountNotify(L"dropdown", L"combo"), 1);
    EXPECT_TRUE(w.combo->GetButtonState() & UISTATE_PUSHED);

    // Right below the combo, as wide, as tall as the rows and the border.
    RECT rc;
    GetWindowRect(popup, &rc);
    POINT corner = {20, 48};
    ClientToScreen(w.window.GetHWND(), &corner);
    EXPECT_EQ(rc.left, corner.x);
    EXPECT_EQ(rc.top, corner.y);
    EXPECT_EQ(rc.right - rc.left, 160);
    EXPECT_EQ(rc.bottom - rc.top, 5 * kRowHeight + 4);
    PumpFor(50);
    SaveScreenshot(popup, L"combo_open.png");
    // The rows' texts are drawn in the pop-up.
    EXPECT_TRUE(AnyPixel(popup, RECT{2, 2, 150, 5 * kRowHeight}, RGB(0, 0, 0), 60));

    // The third row under the pointer turns hot, a click chooses it.
    MouseMove(popup, 60, 1 + 2 * kRowHeight + 12);
    PumpFor(50);
    EXPECT_TRUE(AnyPixel(popup, RECT{2, 1 + 2 * kRowHeight + 2, 150, 1 + 3 * kRowHeight - 2}, RGB(255, 224, 128), 8));
    ClickAndSettle(popup, 60, 1 + 2 * kRowHeight + 12);
    ASSERT_TRUE(WaitClosed(w.combo));
    EXPECT_EQ(w.combo->GetCurSel(), 2);
    EXPECT_EQ(std::wstring(w.combo->GetText().GetData()), L"Cherry");
    ASSERT_EQ(w.window.CountNotify(L"itemselect", L"combo"), 1);
    for (const auto& n : w.window.notes)
        if (n.type == L"itemselect") {
            EXPECT_EQ(n.wParam, 2u);
            EXPECT_EQ(n.lParam, -1);
        }
    EXPECT_FALSE(w.combo->GetButtonState() & UISTATE_PUSHED);

    // The face shows the chosen row in the selected text colour.
    PumpFor(50);
    EXPECT_TRUE(AnyPixel(w.window.GetHWND(), RECT{22, 22, 178, 46}, kFaceText, 40));
    SaveScreenshot(w.window.GetHWND(), L"combo_chosen.png");
    w.window.Close();
}

TEST(ComboTest, KeysMoveTheChoice)
{
    ScratchFolder folder("combotest");
    ComboWindow w;
    ASSERT_TRUE(OpenComboWindow(w, WriteArrowStrip(folder)));
    HWND hWnd = w.window.GetHWND();
    ASSERT_TRUE(w.combo->SelectItem(1));
    w.window.notes.clear();

    // Open, move down with a key in the pop-up: the choice moves and the
    // pop-up closes; the combo keeps the focus.
    ClickAndSettle(hWnd, 100, 34);
    HWND popup = DropDownOf(w.combo);
    ASSERT_NE(popup, nullptr);
    KeyPress(popup, VK_DOWN);
    ASSERT_TRUE(WaitClosed(w.combo));
    EXPECT_EQ(w.combo->GetCurSel(), 2);
    EXPECT_TRUE(w.combo->IsFocused());

    // Escape without a change sends nothing.
    ClickAndSettle(hWnd, 100, 34);
    popup = DropDownOf(w.combo);
    ASSERT_NE(popup, nullptr);
    w.window.notes.clear();
    KeyPress(popup, VK_ESCAPE);
    ASSERT_TRUE(WaitClosed(w.combo));
    EXPECT_EQ(w.window.CountNotify(L"itemselect"), 0);

    // Keys on the closed, focused combo: End, Home, Up at the top, F4.
    struct {
        WORD key;
        int expected;
    } keys[] = {{VK_END, 4}, {VK_UP, 3}, {VK_HOME, 0}, {VK_UP, 0}, {VK_NEXT, 1}};
    for (const auto& k : keys) {
        KeyPress(hWnd, k.key);
        PumpFor(20);
        EXPECT_EQ(w.combo->GetCurSel(), k.expected) << k.key;
    }
    KeyPress(hWnd, VK_F4);
    PumpFor(50);
    EXPECT_NE(DropDownOf(w.combo), nullptr);
    KeyPress(DropDownOf(w.combo), VK_RETURN);
    EXPECT_TRUE(WaitClosed(w.combo));
    EXPECT_EQ(w.combo->GetCurSel(), 1);
    w.window.Close();
}

TEST(ComboTest, TheSelectionNeverOutlivesItsRow)
{
    ScratchFolder folder("combotest");
    ComboWindow w;
    ASSERT_TRUE(OpenComboWindow(w, WriteArrowStrip(folder)));
    CComboUI* combo = w.combo;

    // Past the end: the last row; -1 clears and answers false.
    EXPECT_TRUE(combo->SelectItem(99));
    EXPECT_EQ(combo->GetCurSel(), 4);
    EXPECT_FALSE(combo->SelectItem(-1));
    EXPECT_EQ(combo->GetCurSel(), -1);

    // The selected last row removed: the row before it takes over.
    ASSERT_TRUE(combo->SelectItem(4));
    ASSERT_TRUE(combo->RemoveAt(4));
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(std::wstring(combo->GetText().GetData()), L"Damson");
    // A row before the selection removed: the selection follows its row.
    ASSERT_TRUE(combo->RemoveAt(0));
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(std::wstring(combo->GetText().GetData()), L"Damson");
    // A row inserted before it: the same.
    CListLabelElementUI* row = new CListLabelElementUI;
    row->SetText(L"Fig");
    ASSERT_TRUE(combo->AddAt(row, 0));
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(std::wstring(combo->GetText().GetData()), L"Damson");
    // The selected row removed: the usable row that took its place.
    combo->GetItemAt(0)->SetEnabled(false);
    combo->GetItemAt(1)->SetEnabled(false);
    ASSERT_TRUE(combo->SelectItem(2));
    ASSERT_TRUE(combo->RemoveAt(2));
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(std::wstring(combo->GetText().GetData()), L"Damson");
    // No usable row left: no selection, never an index past the last row.
    ASSERT_TRUE(combo->RemoveAt(2));
    EXPECT_EQ(combo->GetCurSel(), -1);
    ASSERT_EQ(combo->GetCount(), 2);
    combo->RemoveAll();
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(std::wstring(combo->GetText().GetData()), L"");

    // Removing rows while the drop-down shows them, and then the combo.
    ClickAndSettle(w.window.GetHWND(), 280, 34);
    ASSERT_NE(DropDownOf(w.box), nullptr);
    ASSERT_TRUE(w.box->RemoveAt(0));
    PumpFor(50);
    static_cast<CContainerUI*>(w.box->GetParent())->Remove(w.box);
    PumpFor(100);
    w.window.Close();
}

TEST(ComboTest, TheArrowFrameFollowsTheState)
{
    ScratchFolder folder("combotest");
    ComboWindow w;
    ASSERT_TRUE(OpenComboWindow(w, WriteArrowStrip(folder)));
    HWND hWnd = w.window.GetHWND();

    // 160 wide with a 1-pixel border: the 20-pixel frame fills 339..358.
    MouseMove(hWnd, 100, 200);
    PumpFor(50);
    EXPECT_TRUE(ColorNear(w.window.PixelAt(350, 34), kFrames[0]));
    EXPECT_EQ(w.box->GetArrowWidth(), 20);
    MouseMove(hWnd, 250, 34);
    PumpFor(50);
    EXPECT_TRUE(ColorNear(w.window.PixelAt(350, 34), kFrames[1]));
    MouseMove(hWnd, 100, 200);
    PumpFor(50);
    EXPECT_TRUE(ColorNear(w.window.PixelAt(350, 34), kFrames[0]));
    w.box->SetEnabled(false);
    PumpFor(50);
    EXPECT_TRUE(ColorNear(w.window.PixelAt(350, 34), kFrames[4]));
    // An arrow image without a source rectangle draws nothing at all.
    for (int x = 202; x < 358; x += 4)
        EXPECT_TRUE(ColorNear(w.window.PixelAt(x, 94), RGB(255, 255, 255))) << x;
    w.window.Close();
}

// However the drop-down's window ends, with or without WM_CLOSE, the rows go
// back to the combo and its manager: none keeps the drop-down's manager,
// which goes with the drop-down. The owner window is destroyed last.
TEST(ComboTest, TheRowsComeBackHoweverTheDropDownEnds)
{
    ScratchFolder folder("combotest");
    const std::wstring arrow = WriteArrowStrip(folder);
    const struct {
        const char* way;
        void (*end)(ComboWindow& w);
    } ways[] = {
        {"the owner window destroyed while it is open",
         [](ComboWindow& w) {
             ClickAndSettle(w.window.GetHWND(), 100, 34);
             ASSERT_NE(DropDownOf(w.combo), nullptr);
             DestroyWindow(w.window.GetHWND());
         }},
        {"an itemselect handler destroying the owner window",
         [](ComboWindow& w) {
             ClickAndSettle(w.window.GetHWND(), 100, 34);
             HWND popup = DropDownOf(w.combo);
             ASSERT_NE(popup, nullptr);
             HWND owner = w.window.GetHWND();
             w.window.hook = [owner](TNotifyMsg& msg) {
                 if (msg.sType == L"itemselect") DestroyWindow(owner);
             };
             ClickAndSettle(popup, 60, 1 + 2 * kRowHeight + 12);
             EXPECT_EQ(w.window.CountNotify(L"itemselect", L"combo"), 1);
         }},
        {"a dropdown handler destroying the owner window",
         [](ComboWindow& w) {
             HWND owner = w.window.GetHWND();
             w.window.hook = [owner](TNotifyMsg& msg) {
                 if (msg.sType == L"dropdown") DestroyWindow(owner);
             };
             ClickAndSettle(owner, 100, 34);
             EXPECT_EQ(w.window.CountNotify(L"dropdown", L"combo"), 1);
         }},
        {"DestroyWindow on the drop-down",
         [](ComboWindow& w) {
             ClickAndSettle(w.window.GetHWND(), 100, 34);
             HWND popup = DropDownOf(w.combo);
             ASSERT_NE(popup, nullptr);
             DestroyWindow(popup);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        ComboWindow w;
        ASSERT_TRUE(OpenComboWindow(w, arrow));
        way.end(w);
        PumpFor(50);
        EXPECT_EQ(DropDownOf(w.combo), nullptr);
        ASSERT_EQ(w.combo->GetCount(), 5);
        for (int i = 0; i < w.combo->GetCount(); ++i) {
            CControlUI* row = w.combo->GetItemAt(i);
            EXPECT_EQ(row->GetManager(), &w.window.pm) << i;
            EXPECT_EQ(row->GetParent(), w.combo) << i;
            // Laid out only inside the drop-down: in the owner window a
            // row keeps no place that a click could hit.
            const RECT pos = row->GetPos();
            EXPECT_TRUE(IsRectEmpty(&pos)) << i;
        }
        if (IsWindow(w.window.GetHWND())) {
            // The combo opens again with all its rows (clicked elsewhere:
            // a second click at one spot would be a double click).
            w.window.hook = nullptr;
            ClickAndSettle(w.window.GetHWND(), 140, 34);
            ASSERT_NE(DropDownOf(w.combo), nullptr);
            EXPECT_EQ(w.combo->GetDropDown()->GetLayout()->GetCount(), 5);
            KeyPress(DropDownOf(w.combo), VK_ESCAPE);
            EXPECT_TRUE(WaitClosed(w.combo));
        }
        w.window.Close();
        PumpFor(20);
    }
}

// A list with a header and every kind of row on a real window, driven by
// real mouse and key input (SendInput): selection by clicks, Ctrl+clicks,
// keys and the wheel, a selected row scrolled into view, paging,
// activation, a header separator dragged to resize a column in every row,
// links, check boxes and icons in rows; pixels read back from the screen,
// and a screenshot of the window written beside the test program.
#include "Controls/List/ListContainerElementUI.h"
#include "Controls/List/ListHeaderItemUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListImageTextElementUI.h"
#include "Controls/List/ListLabelElementUI.h"
#include "Controls/List/ListTextElementUI.h"
#include "Controls/ScrollBarUI.h"
#include "Core/HorizontalLayoutUI.h"
#include "ImageFixtures.h"
#include "ListTestSupport.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

typedef std::vector<int> Ints;

const int kListWidth = 560;
const int kListHeight = 360;
const int kRowHeight = 24;
const int kRows = 34;
const int kFirstColumn = 200;
// Rows 0-1 label rows, 2-3 container rows, then image-text rows (even) and
// text rows with a link in their third column (odd).
const int kFirstMultiColumnRow = 4;

const COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kSelected = RGB(0xC1, 0xE3, 0xFF);
const COLORREF kLine = RGB(0x40, 0x40, 0x40);
const COLORREF kUnchecked = RGB(0x80, 0x80, 0x80);
const COLORREF kChecked = RGB(0x00, 0xA0, 0x00);
const COLORREF kIcon = RGB(0x00, 0x00, 0xFF);
const COLORREF kSelectedIcon = RGB(0xFF, 0x80, 0x00);

std::string SolidPng(int size, TRgba colour) { return MakePng(size, size, std::vector<TRgba>(size * size, colour)); }

std::wstring FileImage(const std::wstring& path) { return L"file='" + path + L"'"; }

POINT Centre(const RECT& rc)
{
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    return pt;
}

// A test window of the list's size, shown without activation.
class CListWindow : public CTestWindow {
public:
    bool OpenList(CControlUI* root)
    {
        if (!Create(nullptr, L"List test", WS_POPUP, 0, kLeft, kTop, kListWidth, kListHeight)) return false;
        ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        if (!pm.AttachDialog(root)) return false;
        UpdateWindow(m_hWnd);
        PumpFor(50);
        // Key input (and with it the Ctrl state) goes to the foreground window.
        SetForegroundWindow(m_hWnd);
        PumpFor(20);
        return true;
    }
};

class ListWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        images = new ScratchFolder("listimages");
        const struct {
            const wchar_t* name;
            TRgba colour;
        } files[] = {{L"unchecked.png", {0x80, 0x80, 0x80, 0xFF}},
                     {L"checked.png", {0x00, 0xA0, 0x00, 0xFF}},
                     {L"icon.png", {0x00, 0x00, 0xFF, 0xFF}},
                     {L"selicon.png", {0xFF, 0x80, 0x00, 0xFF}}};
        for (const auto& f : files) WriteBytes(images->At(f.name), SolidPng(12, f.colour));
    }
    static void TearDownTestSuite()
    {
        delete images;
        images = nullptr;
    }

    void SetUp() override
    {
        ParkPointer();
        list = new CListUI;
        list->SetName(L"list");
        list->ApplyAttributeList(
            L"vscrollbar=\"true\" itemshowhtml=\"true\" itemlinecolor=\"#FF404040\" itembkcolor=\"#FFFFFFFF\" "
            L"itemtextpadding=\"4,0,4,0\" itemcheckimgsize=\"12,12\" itemiconimgsize=\"12,12\" bkcolor=\"#FFFFFFFF\"");
        list->GetHeader()->SetBkColor(0xFFD0D0D0);
        const struct {
            const wchar_t* name;
            const wchar_t* text;
            int width;
        } columns[] = {{L"h0", L"Name", kFirstColumn}, {L"h1", L"Size", 120}, {L"h2", L"Link", 140}};
        for (const auto& c : columns) {
            CListHeaderItemUI* item = new CListHeaderItemUI;
            item->SetName(c.name);
            item->SetText(c.text);
            item->SetFixedWidth(c.width);
            item->ApplyAttributeList(L"bkcolor=\"#FFE8E8E8\" bordersize=\"1\" bordercolor=\"#FFA0A0A0\"");
            list->Add(item);
            header.push_back(item);
        }
        BuildRows();
        ASSERT_TRUE(wnd.OpenList(list));
        wnd.notes.clear();
    }
    void TearDown() override
    {
        wnd.Close();
        PumpFor(10);
    }

    void BuildRows()
    {
        for (int i = 0; i < kRows; ++i) {
            const std::wstring name = L"r" + std::to_wstring(i);
            CControlUI* row = nullptr;
            if (i < 2) {
                row = new CListLabelElementUI;
                row->SetText(i == 0 ? L"Label row one" : L"Label row <b>two</b>, tagged");
            } else if (i < kFirstMultiColumnRow) {
                CListContainerElementUI* container = new CListContainerElementUI;
                if (i == 3) container->SetAttribute(L"button", L"true");
                CHorizontalLayoutUI* blocks = new CHorizontalLayoutUI;
                blocks->ApplyAttributeList(L"inset=\"4,4,4,4\" childpadding=\"6\"");
                for (DWORD colour : {0xFFE04040u, 0xFF40B040u, 0xFF4060E0u}) {
                    CControlUI* block = new CControlUI;
                    block->SetFixedWidth(40);
                    block->SetBkColor(colour);
                    blocks->Add(block);
                }
                container->Add(blocks);
                row = container;
            } else if (i % 2 == 0) {
                CListImageTextElementUI* image = new CListImageTextElementUI;
                image->SetColumnText(0, (L"Item " + std::to_wstring(i)).c_str());
                image->SetColumnText(1, (std::to_wstring(i * 3) + L" KB").c_str());
                image->SetColumnText(2, L"no link here");
                image->SetCheckBox(0, true);
                image->SetCheckBoxImage(0, FileImage(images->At(L"unchecked.png")).c_str());
                image->SetCheckedImage(0, FileImage(images->At(L"checked.png")).c_str());
                image->SetIcon(0, FileImage(images->At(L"icon.png")).c_str());
                image->SetSelectedIcon(0, FileImage(images->At(L"selicon.png")).c_str());
                row = image;
            } else {
                CListTextElementUI* text = new CListTextElementUI;
                text->SetColumnText(0, (L"Text row " + std::to_wstring(i)).c_str());
                text->SetColumnText(1, (std::to_wstring(i * 3) + L" KB").c_str());
                text->SetColumnText(2, (L"see {a page" + std::to_wstring(i) + L"}the page{/a}").c_str());
                row = text;
            }
            row->SetName(name.c_str());
            row->SetFixedHeight(kRowHeight);
            list->Add(row);
            rows.push_back(row);
        }
    }

    // The pointer rests outside the window (before a window exists), or
    // leaves it by real input, so that the row under it is no longer hot.
    static void ParkPointer() { SetCursorPos(CTestWindow::kLeft + kListWidth + 40, CTestWindow::kTop + 40); }
    void LeaveWindow() { MouseMove(wnd.GetHWND(), kListWidth + 40, 40); }
    // Waits for a pixel to show a colour (the repaint after a change).
    bool PixelBecomes(POINT pt, COLORREF colour)
    {
        return PumpUntil([&] { return wnd.PixelAt(pt.x, pt.y) == colour; }, 2000);
    }

    // A point inside a row, right of the columns (only the row's background
    // is there).
    POINT Blank(int row) const
    {
        const RECT rc = rows[row]->GetPos();
        POINT pt = {kListWidth - 40, rc.top + 6};
        return pt;
    }
    void Click(POINT pt) { MouseClick(wnd.GetHWND(), pt.x, pt.y); }
    // Clicks in the row's blank part, `dx` pixels left of the usual point
    // (a second click on the same spot would be a double click).
    void ClickRow(int row, bool ctrl = false, int dx = 0)
    {
        if (ctrl) KeyDown(VK_CONTROL);
        POINT pt = Blank(row);
        pt.x -= dx;
        Click(pt);
        if (ctrl) KeyUp(VK_CONTROL);
    }
    void DoubleClick(POINT pt)
    {
        Click(pt);
        Click(pt);
    }
    // "type:sender" of the notifications of the given types, in order.
    std::vector<std::wstring> Notes(std::initializer_list<const wchar_t*> types) const
    {
        std::vector<std::wstring> picked;
        for (const auto& n : wnd.notes)
            for (const wchar_t* type : types)
                if (n.type == type) picked.push_back(n.type + L":" + n.sender);
        return picked;
    }
    const TRecordedNotify* Last(const wchar_t* type) const
    {
        for (auto it = wnd.notes.rbegin(); it != wnd.notes.rend(); ++it)
            if (it->type == type) return &*it;
        return nullptr;
    }
    // The body's view: its rectangle less the scroll bar.
    RECT View() const
    {
        RECT rc = list->GetList()->GetPos();
        rc.right -= list->GetVerticalScrollBar()->GetFixedWidth();
        return rc;
    }
    bool InView(int row) const
    {
        const RECT rc = rows[row]->GetPos();
        const RECT view = View();
        return rc.top >= view.top && rc.bottom <= view.bottom;
    }
    int ScrollY() const { return list->GetScrollPos().cy; }
    CListImageTextElementUI* ImageRow(int i) const { return static_cast<CListImageTextElementUI*>(rows[i]); }
    CListTextElementUI* TextRow(int i) const { return static_cast<CListTextElementUI*>(rows[i]); }

    static ScratchFolder* images;
    CListWindow wnd;
    CListUI* list = nullptr;
    std::vector<CListHeaderItemUI*> header;
    std::vector<CControlUI*> rows;
};

ScratchFolder* ListWindowTest::images = nullptr;

TEST_F(ListWindowTest, ClicksSelectOneRowAfterItsItemClick)
{
    for (int row : {0, 2, 5, 4}) {
        SCOPED_TRACE(row);
        wnd.notes.clear();
        ClickRow(row);
        const std::wstring name = L"r" + std::to_wstring(row);
        EXPECT_EQ((std::vector<std::wstring>{L"itemclick:" + name, L"itemselect:list"}),
                  Notes({L"itemclick", L"itemselect"}));
        ASSERT_NE(nullptr, Last(L"itemselect"));
        EXPECT_EQ(static_cast<WPARAM>(row), Last(L"itemselect")->wParam);
        EXPECT_EQ((Ints{row}), Selection(list));
        LeaveWindow();
        EXPECT_TRUE(PixelBecomes(Blank(row), kSelected));
    }
    // The rows left behind are plain again.
    for (int row : {0, 2, 5}) EXPECT_TRUE(PixelBecomes(Blank(row), kWhite)) << row;
}

TEST_F(ListWindowTest, CtrlClicksBuildAMultipleSelection)
{
    ClickRow(4);
    ClickRow(6, true);
    ClickRow(9, true);
    EXPECT_EQ((Ints{4, 6, 9}), Selection(list));
    LeaveWindow();
    for (int row : {4, 6, 9}) EXPECT_TRUE(PixelBecomes(Blank(row), kSelected)) << row;

    // Ctrl on a selected row takes only that row out, quietly.
    wnd.notes.clear();
    ClickRow(6, true, 20);
    EXPECT_EQ((Ints{4, 9}), Selection(list));
    EXPECT_EQ(0, wnd.CountNotify(L"itemselect"));
    EXPECT_EQ(1, wnd.CountNotify(L"itemclick", L"r6"));
    LeaveWindow();
    EXPECT_TRUE(PixelBecomes(Blank(6), kWhite));

    // A plain click on one of several selected rows keeps it alone; on the
    // only selected row it changes nothing.
    ClickRow(9);
    EXPECT_EQ((Ints{9}), Selection(list));
    wnd.notes.clear();
    ClickRow(9, false, 20);
    EXPECT_EQ((Ints{9}), Selection(list));
    EXPECT_EQ(1, wnd.CountNotify(L"itemclick", L"r9"));
    EXPECT_EQ(0, wnd.CountNotify(L"itemselect"));

    // Ctrl+A selects every row.
    KeyDown(VK_CONTROL);
    PressKey('A');
    KeyUp(VK_CONTROL);
    EXPECT_EQ(kRows, list->GetSelectItemCount());
    LeaveWindow();
    EXPECT_TRUE(PixelBecomes(Blank(0), kSelected));
    EXPECT_TRUE(PixelBecomes(Blank(7), kSelected));
}

TEST_F(ListWindowTest, KeysMoveTheSelectionAndScrollItIntoView)
{
    ClickRow(0);
    const int view = View().bottom - View().top;
    ASSERT_FALSE(InView(kRows - 1));

    PressKey(VK_END);
    EXPECT_EQ((Ints{kRows - 1}), Selection(list));
    EXPECT_TRUE(InView(kRows - 1));
    EXPECT_EQ(rows[kRows - 1]->GetPos().bottom, View().bottom);
    EXPECT_EQ(list->GetScrollRange().cy, ScrollY());
    EXPECT_TRUE(PixelBecomes(Blank(kRows - 1), kSelected));

    PressKey(VK_HOME);
    EXPECT_EQ((Ints{0}), Selection(list));
    EXPECT_EQ(0, ScrollY());
    EXPECT_TRUE(PixelBecomes(Blank(0), kSelected));

    for (int i = 0; i < 3; ++i) PressKey(VK_DOWN);
    EXPECT_EQ((Ints{3}), Selection(list));
    PressKey(VK_UP);
    EXPECT_EQ((Ints{2}), Selection(list));
    EXPECT_EQ(0, ScrollY());

    // Down past the bottom of the view scrolls just far enough.
    const int lastVisible = view / kRowHeight - 1;
    list->SelectItem(lastVisible, true);
    PressKey(VK_DOWN);
    EXPECT_EQ((Ints{lastVisible + 1}), Selection(list));
    EXPECT_TRUE(InView(lastVisible + 1));
    EXPECT_EQ(rows[lastVisible + 1]->GetPos().bottom, View().bottom);

    // Page Down and Page Up scroll by the view's height and leave the
    // selection alone.
    list->SelectItem(0, true);
    PressKey(VK_NEXT);
    EXPECT_EQ(view, ScrollY());
    EXPECT_EQ((Ints{0}), Selection(list));
    PressKey(VK_NEXT);
    PressKey(VK_NEXT);
    EXPECT_EQ(list->GetScrollRange().cy, ScrollY());
    PressKey(VK_PRIOR);
    EXPECT_EQ(list->GetScrollRange().cy - view, ScrollY());
    PressKey(VK_PRIOR);
    PressKey(VK_PRIOR);
    EXPECT_EQ(0, ScrollY());
}

TEST_F(ListWindowTest, TheWheelScrollsOrMovesASingleSelection)
{
    const POINT over = Blank(5);
    const int line = wnd.pm.GetDefaultFontInfo()->tm.tmHeight + 8;
    MouseWheel(wnd.GetHWND(), over.x, over.y, -1);
    EXPECT_EQ(line, ScrollY());
    EXPECT_EQ(5 * kRowHeight + View().top - line, rows[5]->GetPos().top);
    MouseWheel(wnd.GetHWND(), over.x, over.y, -1);
    EXPECT_EQ(2 * line, ScrollY());
    MouseWheel(wnd.GetHWND(), over.x, over.y, 1);
    MouseWheel(wnd.GetHWND(), over.x, over.y, 1);
    EXPECT_EQ(0, ScrollY());
    EXPECT_TRUE(Selection(list).empty());

    // With "scrollselect" a single-select list moves its selection.
    list->SetAttribute(L"scrollselect", L"true");
    list->SetAttribute(L"multipleitem", L"false");
    list->SelectItem(5);
    wnd.notes.clear();
    MouseWheel(wnd.GetHWND(), over.x, over.y, -1);
    EXPECT_EQ((Ints{6}), Selection(list));
    MouseWheel(wnd.GetHWND(), over.x, over.y, 1);
    MouseWheel(wnd.GetHWND(), over.x, over.y, 1);
    EXPECT_EQ((Ints{4}), Selection(list));
    EXPECT_EQ(3, wnd.CountNotify(L"itemselect"));
    EXPECT_EQ(0, ScrollY());
}

TEST_F(ListWindowTest, DoubleClicksAndEnterActivateRows)
{
    for (int row : {0, 2}) {
        wnd.notes.clear();
        DoubleClick(Blank(row));
        EXPECT_EQ(1, wnd.CountNotify(L"itemactivate", (L"r" + std::to_wstring(row)).c_str())) << row;
    }
    wnd.notes.clear();
    ClickRow(1);
    PressKey(VK_RETURN);
    EXPECT_EQ(1, wnd.CountNotify(L"itemactivate", L"r1"));

    // An image-text row names the row and the column instead.
    wnd.notes.clear();
    const RECT size = list->GetListInfo()->columnRects[1];
    const POINT inSize = {(size.left + size.right) / 2, rows[6]->GetPos().top + 6};
    DoubleClick(inSize);
    EXPECT_EQ(0, wnd.CountNotify(L"itemactivate"));
    ASSERT_NE(nullptr, Last(L"list_item_dbclick"));
    EXPECT_EQ(6u, Last(L"list_item_dbclick")->wParam);
    EXPECT_EQ(1, Last(L"list_item_dbclick")->lParam);
    wnd.notes.clear();
    DoubleClick(Blank(6));
    ASSERT_NE(nullptr, Last(L"list_item_dbclick"));
    EXPECT_EQ(-1, Last(L"list_item_dbclick")->lParam);

    // A disabled row ignores clicks and double clicks.
    rows[0]->SetEnabled(false);
    wnd.notes.clear();
    DoubleClick(Blank(0));
    EXPECT_EQ(0, wnd.CountNotify(L"itemclick"));
    EXPECT_EQ(0, wnd.CountNotify(L"itemactivate"));
}

TEST_F(ListWindowTest, DraggingAHeaderSeparatorResizesTheColumnInEveryRow)
{
    const int headerY = Centre(list->GetHeader()->GetPos()).y;
    EXPECT_EQ(kFirstColumn, list->GetListInfo()->columnRects[0].right);
    // Column lines of the multi-column rows sit at the column's right edge.
    for (int row : {4, 5, 8}) EXPECT_EQ(kLine, wnd.PixelAt(kFirstColumn - 1, rows[row]->GetPos().top + 3)) << row;

    // The cursor tells the separator apart.
    MouseMove(wnd.GetHWND(), kFirstColumn - 2, headerY);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_SIZEWE), GetCursor());

    MouseDown(wnd.GetHWND(), kFirstColumn - 2, headerY);
    MouseMove(wnd.GetHWND(), kFirstColumn + 20, headerY);
    MouseMove(wnd.GetHWND(), kFirstColumn + 38, headerY);
    MouseUp(wnd.GetHWND(), kFirstColumn + 38, headerY);
    PumpFor(30);
    EXPECT_EQ(1, wnd.CountNotify(L"headerwidthchanged", L"h0"));
    EXPECT_EQ(0, wnd.CountNotify(L"headerclick"));
    const int moved = kFirstColumn + 40;
    EXPECT_EQ(moved, list->GetListInfo()->columnRects[0].right);
    EXPECT_EQ(moved, list->GetListInfo()->columnRects[1].left);
    EXPECT_EQ(moved + 120, list->GetListInfo()->columnRects[1].right);
    for (int row : {4, 5, 8}) {
        const int y = rows[row]->GetPos().top + 3;
        EXPECT_EQ(kLine, wnd.PixelAt(moved - 1, y)) << row;
        EXPECT_EQ(kWhite, wnd.PixelAt(kFirstColumn - 1, y)) << row;
    }

    // A column never gets narrower than its minimum width.
    MouseDown(wnd.GetHWND(), moved - 2, headerY);
    MouseMove(wnd.GetHWND(), 5, headerY);
    MouseUp(wnd.GetHWND(), 5, headerY);
    PumpFor(30);
    EXPECT_GT(list->GetListInfo()->columnRects[0].right, 16);

    // A press in the middle of an item is a click on it.
    wnd.notes.clear();
    MouseClick(wnd.GetHWND(), Centre(header[1]->GetPos()).x, headerY);
    EXPECT_EQ(1, wnd.CountNotify(L"headerclick", L"h1"));
    EXPECT_EQ(0, wnd.CountNotify(L"headerwidthchanged"));
}

TEST_F(ListWindowTest, LinksCheckBoxesAndIconsInRows)
{
    // The text row recorded its link at the last paint.
    CListTextElementUI* text = TextRow(5);
    ASSERT_EQ(1, text->GetLinkCount());
    const RECT link = text->GetLinkRect(0);
    const RECT third = list->GetListInfo()->columnRects[2];
    EXPECT_GE(link.left, third.left);
    EXPECT_LE(link.right, third.right);
    MouseMove(wnd.GetHWND(), Centre(link).x, Centre(link).y);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), GetCursor());
    wnd.notes.clear();
    Click(Centre(link));
    ASSERT_NE(nullptr, Last(L"link"));
    EXPECT_EQ(L"r5", Last(L"link")->sender);
    EXPECT_EQ(0u, Last(L"link")->wParam);

    // Check box and icon of an image-text row.
    CListImageTextElementUI* image = ImageRow(4);
    const RECT column = list->GetListInfo()->columnRects[0];
    const RECT row = rows[4]->GetPos();
    const RECT content = {column.left + 4, row.top, column.right - 4, row.bottom};
    const RECT check = image->CheckBoxRect(0, content);
    const RECT icon = image->IconRect(0, content);
    EXPECT_EQ(12, check.right - check.left);
    EXPECT_EQ(check.right + 2, icon.left);
    LeaveWindow();
    EXPECT_TRUE(PixelBecomes(Centre(check), kUnchecked));
    EXPECT_TRUE(PixelBecomes(Centre(icon), kIcon));

    wnd.notes.clear();
    Click(POINT{check.left + 1, Centre(check).y});
    EXPECT_TRUE(image->IsChecked(0));
    ASSERT_NE(nullptr, Last(L"list_check_click"));
    EXPECT_EQ(4u, Last(L"list_check_click")->wParam);
    EXPECT_EQ(0, Last(L"list_check_click")->lParam);
    // The press on the check box also selects the row.
    EXPECT_EQ((std::vector<std::wstring>{L"list_check_click:r4", L"itemclick:r4", L"itemselect:list"}),
              Notes({L"list_check_click", L"itemclick", L"itemselect"}));
    EXPECT_EQ((Ints{4}), Selection(list));
    LeaveWindow();
    EXPECT_TRUE(PixelBecomes(Centre(check), kChecked));
    EXPECT_TRUE(PixelBecomes(Centre(icon), kSelectedIcon));

    // Away from the first click's spot, so that it is no double click.
    Click(POINT{check.right - 2, Centre(check).y});
    EXPECT_FALSE(image->IsChecked(0));
    LeaveWindow();
    EXPECT_TRUE(PixelBecomes(Centre(check), kUnchecked));
}

// The picture to look at: label, container, image-text and text rows under
// a header, two rows selected, check boxes ticked, a widened column.
TEST_F(ListWindowTest, Screenshot)
{
    header[0]->SetFixedWidth(230);
    ImageRow(6)->SetChecked(0, true);
    ImageRow(8)->SetChecked(0, true);
    list->SelectMultiItem(1);
    list->SelectMultiItem(6);
    list->SelectMultiItem(7);
    rows[9]->SetEnabled(false);
    LeaveWindow();
    UpdateWindow(wnd.GetHWND());
    PumpFor(50);

    CMemoryCanvas canvas(kListWidth, kListHeight);
    HDC window = GetDC(wnd.GetHWND());
    BitBlt(canvas.Dc(), 0, 0, kListWidth, kListHeight, window, 0, 0, SRCCOPY);
    ReleaseDC(wnd.GetHWND(), window);
    GdiFlush();
    canvas.SavePng(L"list_window.png");

    EXPECT_EQ(0xC1E3FFu, canvas.Rgb(Blank(6).x, Blank(6).y));
    // The widened column reaches every row, though only the header was laid
    // out again.
    EXPECT_EQ(230, list->GetListInfo()->columnRects[0].right);
    EXPECT_EQ(0x404040u, canvas.Rgb(229, rows[5]->GetPos().top + 3));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(199, rows[5]->GetPos().top + 3));
    EXPECT_EQ(0xC1E3FFu, canvas.Rgb(Blank(1).x, Blank(1).y));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(Blank(8).x, Blank(8).y));
}

} // namespace

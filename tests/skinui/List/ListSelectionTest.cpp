// The list's selection on a real window: selecting from code, by a row's
// own Select and by its skin attribute, multiple selection, select all,
// rows that cannot be selected, rows hidden, disabled or removed while
// selected, the keys that move the selection (real key input), and the
// notifications each of these sends.
#include "Controls/List/ListBodyUI.h"
#include "Controls/List/ListHeaderItemUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "QuarantineHeap.h"
#include "ListTestSupport.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace SkinUI;

namespace {

typedef std::vector<int> Ints;

class ListSelectionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The pointer stays off the window: no hover of its own.
        SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
        list = new CListUI;
        list->SetName(L"list");
        list->SetAttribute(L"vscrollbar", L"true");
        ASSERT_TRUE(wnd.Open(list));
    }
    void TearDown() override
    {
        wnd.Close();
        PumpFor(10);
    }
    // `count` rows of one kind named r0, r1, ..., laid out and painted.
    void Fill(RowKind kind, int count = 6)
    {
        list->RemoveAll();
        rows.clear();
        for (int i = 0; i < count; ++i) {
            const std::wstring name = L"r" + std::to_wstring(i);
            rows.push_back(MakeRow(kind, name.c_str(), name.c_str()));
            list->Add(rows.back());
        }
        UpdateWindow(wnd.GetHWND());
        wnd.notes.clear();
    }
    // The wParam of every "itemselect", in order.
    Ints ItemSelects() const
    {
        Ints indexes;
        for (const auto& n : wnd.notes)
            if (n.type == L"itemselect") indexes.push_back(static_cast<int>(n.wParam));
        return indexes;
    }
    // The rows whose own flag says selected.
    Ints SelectedRows() const
    {
        Ints indexes;
        for (size_t i = 0; i < rows.size(); ++i)
            if (ItemOf(rows[i])->IsSelected()) indexes.push_back(static_cast<int>(i));
        return indexes;
    }

    CTestWindow wnd;
    CListUI* list = nullptr;
    std::vector<CControlUI*> rows;
};

TEST_F(ListSelectionTest, ANewListHoldsItsHeaderAndBodyAndSelectsNothing)
{
    CContainerUI* self = list;
    EXPECT_EQ(static_cast<CControlUI*>(list->GetHeader()), self->CContainerUI::GetItemAt(0));
    EXPECT_EQ(static_cast<CControlUI*>(list->GetList()), self->CContainerUI::GetItemAt(1));
    EXPECT_EQ(0, list->GetListInfo()->columnCount);
    EXPECT_EQ(-1, list->GetCurSel());
    EXPECT_FALSE(list->GetSingleSelect());
    EXPECT_FALSE(list->IsScrollSelect());
    EXPECT_EQ(0, list->GetCount());
    EXPECT_EQ(list, list->GetInterface(L"List"));
    EXPECT_EQ(static_cast<IListUI*>(list), list->GetInterface(L"IList"));
    EXPECT_EQ(static_cast<IListOwnerUI*>(list), list->GetInterface(L"IListOwner"));
}

// However a row is selected, its index enters the selection once and one
// "itemselect" names it; the rows of a multi-column list do not ask the
// list from their own Select, so that way is for the simple rows.
TEST_F(ListSelectionTest, SelectingARowEntersItOnceAndNotifiesOnce)
{
    enum Way { FromList, FromListMulti, FromRow };
    for (RowKind kind : AllRowKinds()) {
        for (Way way : {FromList, FromListMulti, FromRow}) {
            const bool simple = kind == RowKind::Label || kind == RowKind::Container;
            if (way == FromRow && !simple) continue;
            SCOPED_TRACE(std::wstring(RowKindName(kind)) + L" way " + std::to_wstring(way));
            Fill(kind);
            list->SelectItem(4);
            wnd.notes.clear();
            bool done = false;
            if (way == FromList) done = list->SelectItem(2);
            if (way == FromListMulti) done = list->SelectMultiItem(2) && list->UnSelectItem(4);
            if (way == FromRow) done = ItemOf(rows[2])->Select(true);
            EXPECT_TRUE(done);
            EXPECT_EQ((Ints{2}), Selection(list));
            EXPECT_EQ((Ints{2}), SelectedRows());
            EXPECT_EQ((Ints{2}), ItemSelects());
            EXPECT_EQ(2, list->GetCurSel());
        }
    }
}

TEST_F(ListSelectionTest, MultipleSelectionKeepsTheOtherRows)
{
    for (RowKind kind : AllRowKinds()) {
        SCOPED_TRACE(RowKindName(kind));
        Fill(kind);
        EXPECT_TRUE(list->SelectMultiItem(1));
        EXPECT_TRUE(list->SelectMultiItem(3));
        EXPECT_FALSE(list->SelectMultiItem(3));
        EXPECT_EQ((Ints{1, 3}), Selection(list));
        EXPECT_EQ((Ints{1, 3}), SelectedRows());
        EXPECT_EQ((Ints{1, 3}), ItemSelects());
        EXPECT_EQ(1, list->GetCurSel());
        EXPECT_EQ(3, list->GetNextSelItem(1));
        EXPECT_EQ(-1, list->GetNextSelItem(3));
        EXPECT_EQ(-1, list->GetNextSelItem(2));

        // One at a time again once the list is single-select.
        list->SetSingleSelect(true);
        EXPECT_TRUE(Selection(list).empty());
        EXPECT_TRUE(list->SelectMultiItem(4));
        EXPECT_TRUE(list->SelectMultiItem(5));
        EXPECT_EQ((Ints{5}), Selection(list));
        EXPECT_EQ((Ints{5}), SelectedRows());
        list->SetSingleSelect(false);
    }
}

TEST_F(ListSelectionTest, SelectAllTakesEveryUsableRowWithoutNotifying)
{
    for (RowKind kind : AllRowKinds()) {
        SCOPED_TRACE(RowKindName(kind));
        Fill(kind);
        rows[1]->SetVisible(false);
        rows[4]->SetEnabled(false);
        list->SetSingleSelect(true);
        list->SelectAllItems();
        EXPECT_EQ((Ints{0, 2, 3, 5}), Selection(list));
        EXPECT_EQ((Ints{0, 2, 3, 5}), SelectedRows());
        EXPECT_TRUE(ItemSelects().empty());
        list->UnSelectAllItems();
        EXPECT_TRUE(Selection(list).empty());
        EXPECT_TRUE(SelectedRows().empty());
        list->SetSingleSelect(false);
    }
}

TEST_F(ListSelectionTest, HiddenOrDisabledRowsAreNotSelected)
{
    for (RowKind kind : AllRowKinds()) {
        SCOPED_TRACE(RowKindName(kind));
        Fill(kind);
        list->SelectItem(0);
        rows[2]->SetVisible(false);
        rows[3]->SetEnabled(false);
        wnd.notes.clear();
        EXPECT_FALSE(list->SelectItem(2));
        EXPECT_FALSE(list->SelectMultiItem(3));
        EXPECT_FALSE(list->SelectItem(-1));
        EXPECT_FALSE(list->SelectItem(6));
        EXPECT_FALSE(ItemOf(rows[3])->Select(true));
        EXPECT_EQ((Ints{0}), Selection(list));
        EXPECT_EQ((Ints{0}), SelectedRows());
        EXPECT_TRUE(ItemSelects().empty());
    }
}

TEST_F(ListSelectionTest, TheSelectedAttributeSelectsOnlyForTrue)
{
    const struct {
        const wchar_t* value;
        bool selects;
    } cases[] = {{L"true", true}, {L"false", false}, {L"1", false}, {L"", false}, {L"TRUE", false}};
    for (RowKind kind : AllRowKinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::wstring(RowKindName(kind)) + L" selected=" + c.value);
            Fill(kind);
            list->SelectMultiItem(0);
            rows[2]->SetAttribute(L"selected", c.value);
            EXPECT_EQ(c.selects, ItemOf(rows[2])->IsSelected());
            // Simple rows are selected alone, multi-column rows beside the
            // rows already selected.
            const bool simple = kind == RowKind::Label || kind == RowKind::Container;
            const Ints expected = !c.selects ? Ints{0} : simple ? Ints{2} : Ints{0, 2};
            EXPECT_EQ(expected, Selection(list));
            EXPECT_EQ(expected, SelectedRows());
        }
    }
}

TEST_F(ListSelectionTest, ASelectedRowThatIsHiddenOrDisabledLeavesTheSelection)
{
    const struct {
        const wchar_t* what;
        void (*act)(CControlUI*, bool);
    } changes[] = {{L"hidden", [](CControlUI* row, bool on) { row->SetVisible(on); }},
                   {L"disabled", [](CControlUI* row, bool on) { row->SetEnabled(on); }}};
    for (RowKind kind : AllRowKinds()) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::wstring(RowKindName(kind)) + L" " + change.what);
            Fill(kind);
            list->SelectMultiItem(3);
            list->SelectMultiItem(1);
            change.act(rows[3], false);
            EXPECT_EQ((Ints{1}), Selection(list));
            EXPECT_EQ((Ints{1}), SelectedRows());
            EXPECT_EQ(1, list->GetCurSel());
            // Back again, it is not selected, and selecting it works.
            change.act(rows[3], true);
            EXPECT_FALSE(ItemOf(rows[3])->IsSelected());
            EXPECT_TRUE(list->SelectMultiItem(3));
            EXPECT_EQ((Ints{1, 3}), Selection(list));
            change.act(rows[1], false);
            EXPECT_EQ((Ints{3}), Selection(list));
            EXPECT_EQ(3, list->GetCurSel());
        }
    }
}

TEST_F(ListSelectionTest, RemovingRowsRenumbersRowsAndSelection)
{
    for (RowKind kind : AllRowKinds()) {
        SCOPED_TRACE(RowKindName(kind));
        Fill(kind, 7);
        for (int i : {1, 3, 6, 5}) list->SelectMultiItem(i);
        const struct {
            int removeAt;
            bool byControl;
            Ints selection;
        } steps[] = {{2, true, {1, 2, 5, 4}}, {1, false, {1, 4, 3}}, {4, true, {1, 3}}, {0, false, {0, 2}}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.removeAt);
            CControlUI* gone = rows[step.removeAt];
            rows.erase(rows.begin() + step.removeAt);
            EXPECT_TRUE(step.byControl ? list->Remove(gone) : list->RemoveAt(step.removeAt));
            EXPECT_EQ(step.selection, Selection(list));
            for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(static_cast<int>(i), ItemOf(rows[i])->GetIndex());
            Ints sorted = step.selection;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, SelectedRows());
        }
        // The keys go on from the selection as it now stands.
        list->UnSelectItem(0);
        wnd.pm.SetFocus(list);
        PressKey(VK_DOWN);
        EXPECT_EQ((Ints{2}), Selection(list));

        list->RemoveAll();
        rows.clear();
        EXPECT_TRUE(Selection(list).empty());
        EXPECT_EQ(-1, list->GetCurSel());
        EXPECT_FALSE(list->RemoveAt(0));
    }
}

TEST_F(ListSelectionTest, MovingOrInsertingRowsRenumbersAndClearsTheSelection)
{
    Fill(RowKind::Label);
    list->SelectMultiItem(1);
    list->SelectMultiItem(4);
    CControlUI* inserted = MakeRow(RowKind::Label, L"new", L"new");
    EXPECT_TRUE(list->AddAt(inserted, 2));
    rows.insert(rows.begin() + 2, inserted);
    EXPECT_TRUE(Selection(list).empty());
    EXPECT_TRUE(SelectedRows().empty());
    list->SelectItem(5);
    EXPECT_TRUE(list->SetItemIndex(rows[0], 3));
    CControlUI* moved = rows[0];
    rows.erase(rows.begin());
    rows.insert(rows.begin() + 3, moved);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(static_cast<int>(i), ItemOf(rows[i])->GetIndex());
    EXPECT_TRUE(Selection(list).empty());
    EXPECT_TRUE(SelectedRows().empty());
}

// Keys reach the list through the focused row (or the list), as real key
// input: Up from the smallest selected index, Down from the largest, Home,
// End, Ctrl+A.
TEST_F(ListSelectionTest, KeysMoveTheSelection)
{
    const struct {
        Ints start;
        WORD key;
        bool ctrl;
        Ints expected;
        Ints notified;
    } cases[] = {
        {{3, 1}, VK_UP, false, {0}, {0}},   {{3, 1}, VK_DOWN, false, {4}, {4}},
        {{4}, VK_DOWN, false, {4}, {4}},    {{0}, VK_UP, false, {0}, {0}},
        {{2}, VK_HOME, false, {0}, {0}},    {{2}, VK_END, false, {4}, {4}},
        {{}, VK_UP, false, {}, {}},         {{}, VK_DOWN, false, {}, {}},
        {{2}, 'A', true, {0, 1, 2, 3, 4}, {}}, {{2}, 'A', false, {2}, {}},
    };
    Fill(RowKind::Label, 5);
    // Key input goes to the foreground window.
    SetForegroundWindow(wnd.GetHWND());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.ctrl ? " with Ctrl" : ""));
        list->UnSelectAllItems();
        for (int i : c.start) list->SelectMultiItem(i);
        wnd.pm.SetFocus(c.start.empty() ? static_cast<CControlUI*>(list) : rows[c.start.back()]);
        wnd.notes.clear();
        if (c.ctrl) KeyDown(VK_CONTROL);
        PressKey(c.key);
        if (c.ctrl) KeyUp(VK_CONTROL);
        EXPECT_EQ(c.expected, Selection(list));
        EXPECT_EQ(c.expected, SelectedRows());
        EXPECT_EQ(c.notified, ItemSelects());
    }

    // Ctrl+A does nothing in a single-select list.
    list->SetSingleSelect(true);
    list->SelectItem(1);
    KeyDown(VK_CONTROL);
    PressKey('A');
    KeyUp(VK_CONTROL);
    EXPECT_EQ((Ints{1}), Selection(list));
}

// The keys step over rows that cannot be selected, as the wheel does: with
// rows 0, 4 and 5 disabled and row 2 hidden, the selection moves between
// rows 1 and 3, and a key with no usable row in its direction keeps it.
TEST_F(ListSelectionTest, KeysSkipHiddenAndDisabledRows)
{
    const struct {
        Ints start;
        WORD key;
        Ints expected;
        Ints notified;
    } cases[] = {
        {{1}, VK_DOWN, {3}, {3}}, {{3}, VK_DOWN, {3}, {}},  {{3}, VK_UP, {1}, {1}},
        {{1}, VK_UP, {1}, {1}},   {{3}, VK_HOME, {1}, {1}}, {{1}, VK_END, {3}, {3}},
        {{3, 1}, VK_UP, {1}, {1}}, {{1, 3}, VK_DOWN, {1, 3}, {}},
    };
    for (RowKind kind : AllRowKinds()) {
        SCOPED_TRACE(RowKindName(kind));
        Fill(kind);
        rows[0]->SetEnabled(false);
        rows[2]->SetVisible(false);
        rows[4]->SetEnabled(false);
        rows[5]->SetEnabled(false);
        SetForegroundWindow(wnd.GetHWND());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.start.back()));
            list->UnSelectAllItems();
            for (int i : c.start) list->SelectMultiItem(i);
            wnd.pm.SetFocus(rows[c.start.back()]);
            wnd.notes.clear();
            PressKey(c.key);
            EXPECT_EQ(c.expected, Selection(list));
            EXPECT_EQ(c.expected, SelectedRows());
            EXPECT_EQ(c.notified, ItemSelects());
        }
    }
}

// A header on the quarantine heap: once freed, anything the list read from
// it would be a pattern of bytes, and a call through it would crash.
class CQuarantinedHeader : public CListHeaderUI {
public:
    static void* operator new(size_t n) { return CQuarantineHeap::Allocate(n); }
    static void operator delete(void* p, size_t n) { CQuarantineHeap::Free(p, n); }
};

TEST_F(ListSelectionTest, RemovingTheHeaderLeavesNoDanglingPointer)
{
    CQuarantinedHeader* header = new CQuarantinedHeader;
    ASSERT_TRUE(list->Add(header));
    ASSERT_EQ(header, list->GetHeader());
    const int freed = CQuarantineHeap::FreedCount();
    EXPECT_TRUE(list->Remove(header));
    EXPECT_EQ(nullptr, list->GetHeader());
    // The removed header goes with the window's delayed clean-up.
    EXPECT_TRUE(PumpUntil([&] { return CQuarantineHeap::FreedCount() > freed; }));

    // Everything that reads the header works without one.
    EXPECT_EQ(list, list->GetInterface(L"List"));
    EXPECT_EQ(0, list->GetListInfo()->columnCount);
    CListHeaderItemUI* column = new CListHeaderItemUI;
    EXPECT_FALSE(list->Add(column));
    delete column;
    list->SetAttribute(L"header", L"hidden");
    list->SetAttribute(L"headerbkimage", L"none.png");
    list->SetAttribute(L"hscrollbar", L"true");
    Fill(RowKind::Text, 3);
    list->NeedUpdate();
    UpdateWindow(wnd.GetHWND());
    SIZE pos = {10, 0};
    list->SetScrollPos(pos);
    PumpFor(20);
    EXPECT_TRUE(CQuarantineHeap::Untouched());

    // A header added later becomes the list's header.
    CListHeaderUI* fresh = new CListHeaderUI;
    EXPECT_TRUE(list->Add(fresh));
    EXPECT_EQ(fresh, list->GetHeader());
    CContainerUI* self = list;
    EXPECT_EQ(static_cast<CControlUI*>(fresh), self->CContainerUI::GetItemAt(0));
    CQuarantineHeap::Empty();
}

} // namespace

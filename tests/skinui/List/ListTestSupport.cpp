/*
 * Builds list rows of a requested kind, reads a list's selection back as indices, and feeds
 * keyboard input to the foreground window. Rows are handled as plain controls, and their list-item
 * side is looked up by interface name. Key presses change system-wide key state, so each key put
 * down has to be released again.
 */
#include "ListTestSupport.h"

#include "Controls/List/ListContainerElementUI.h"
#include "Controls/List/ListImageTextElementUI.h"
#include "Controls/List/ListLabelElementUI.h"
#include "Controls/List/ListTextElementUI.h"
#include "SkinUITestSupport.h"

using namespace SkinUI;

const std::vector<RowKind>& AllRowKinds()
{
    static const std::vector<RowKind> kinds = {RowKind::Label, RowKind::Container, RowKind::Text,
                                               RowKind::ImageText};
    return kinds;
}

const wchar_t* RowKindName(RowKind kind)
{
    switch (kind) {
    case RowKind::Label: return L"label";
    case RowKind::Container: return L"container";
    case RowKind::Text: return L"text";
    case RowKind::ImageText: return L"imagetext";
    }
    return L"?";
}

// Container rows have no text of their own here, so `text` is ignored for them.
CControlUI* MakeRow(RowKind kind, const wchar_t* name, const wchar_t* text, int height)
{
    CControlUI* row = nullptr;
    switch (kind) {
    case RowKind::Label:
        row = new CListLabelElementUI;
        row->SetText(text);
        break;
    case RowKind::Container:
        row = new CListContainerElementUI;
        break;
    case RowKind::Text:
        row = new CListTextElementUI;
        static_cast<CListTextElementUI*>(row)->SetColumnText(0, text);
        break;
    case RowKind::ImageText:
        row = new CListImageTextElementUI;
        static_cast<CListImageTextElementUI*>(row)->SetColumnText(0, text);
        break;
    }
    row->SetName(name);
    row->SetFixedHeight(height);
    return row;
}

IListItemUI* ItemOf(CControlUI* row) { return static_cast<IListItemUI*>(row->GetInterface(L"ListItem")); }

std::vector<int> Selection(const CListUI* list)
{
    // Bounded by the count: a selection holding an index twice must not
    // make this walk forever.
    std::vector<int> entries;
    int entry = -1;
    for (int i = 0; i < list->GetSelectItemCount(); ++i) {
        // Each answer is the starting point for the next call, with -1 asking for the first entry:
        // a selection of 4, 6, 9 is read by passing -1, 4, 6.
        entry = list->GetNextSelItem(i == 0 ? -1 : entry);
        entries.push_back(entry);
    }
    return entries;
}

namespace {

void SendKey(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof(in));
    // SendInput only queues the event, so messages are pumped here to let a Ctrl press arrive
    // before the key that follows it.
    PumpFor(10);
}

} // namespace

void KeyDown(WORD vk) { SendKey(vk, false); }

void KeyUp(WORD vk) { SendKey(vk, true); }

void PressKey(WORD vk)
{
    KeyDown(vk);
    KeyUp(vk);
}

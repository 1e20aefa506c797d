#pragma once
// What the list tests share: rows of each kind made by name, the list's
// selection read back in order, and real keys (SendInput), so that the key
// state the list reads (Ctrl) is the one the user would make.
#include "Controls/List/ListUI.h"

#include <windows.h>

#include <string>
#include <vector>

enum class RowKind { Label, Container, Text, ImageText };

// All four kinds, for tables of cases.
const std::vector<RowKind>& AllRowKinds();
const wchar_t* RowKindName(RowKind kind);

// A row of the kind named `name`, its text (label rows) or its first column
// (multi-column rows) `text`, `height` pixels high.
SkinUI::CControlUI* MakeRow(RowKind kind, const wchar_t* name, const wchar_t* text, int height = 24);
// The row's list-item part.
SkinUI::IListItemUI* ItemOf(SkinUI::CControlUI* row);

// The selection in the order it was made.
std::vector<int> Selection(const SkinUI::CListUI* list);

// Key down and up through SendInput; each call handles the messages it
// causes before it returns.
void KeyDown(WORD vk);
void KeyUp(WORD vk);
void PressKey(WORD vk);

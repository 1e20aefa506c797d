#pragma once
// The header row of a list: a horizontal layout of header items, whose
// rectangles the list copies into its row style as the column rectangles.
#include "Core/HorizontalLayoutUI.h"

namespace SkinUI {

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    CListHeaderUI();
    ~CListHeaderUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ListHeaderUI"; }
    void* GetInterface(const wchar_t* name) override;
    // Lays the items out; the list above takes the new column rectangles.
    void SetPos(RECT rc) override;
    // Height: the fixed height, else the tallest item (at least a line of
    // the default font); width: the sum of every item's.
    SIZE EstimateSize(SIZE available) override;
};

} // namespace SkinUI

#pragma once
// An option under its own class name: without a group it toggles.
#include "Controls/OptionUI.h"

namespace SkinUI {

class CCheckBoxUI : public COptionUI {
public:
    static CControlUI* CreateControl();
    const wchar_t* GetClass() const override { return L"CheckBoxUI"; }
};

} // namespace SkinUI

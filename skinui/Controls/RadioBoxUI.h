#pragma once
// An option under its own class name, answering "RadioBox" as well.
#include "Controls/OptionUI.h"

namespace SkinUI {

class CRadioBoxUI : public COptionUI {
public:
    ~CRadioBoxUI() override;
    static CControlUI* CreateControl();
    const wchar_t* GetClass() const override { return L"RadioBoxUI"; }
    void* GetInterface(const wchar_t* name) override;
};

} // namespace SkinUI

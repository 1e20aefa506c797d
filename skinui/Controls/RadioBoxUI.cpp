/*
 * Creates the radio box and answers its interface name, leaving selection and grouping to
 * COptionUI.
 */
#include "Controls/RadioBoxUI.h"

namespace SkinUI {

CRadioBoxUI::~CRadioBoxUI() {}

CControlUI* CRadioBoxUI::CreateControl() { return new CRadioBoxUI; }

void* CRadioBoxUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"RadioBox") == 0) return this;
    return COptionUI::GetInterface(name);
}

} // namespace SkinUI

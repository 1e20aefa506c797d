/*
 * Hands out a new check box on each call, as a CControlUI pointer.
 */
#include "Controls/CheckBoxUI.h"

namespace SkinUI {

CControlUI* CCheckBoxUI::CreateControl() { return new CCheckBoxUI; }

} // namespace SkinUI

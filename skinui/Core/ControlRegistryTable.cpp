// CControlRegistry: the table of control classes. Naming a class here is
// what links it into a program that builds skins; a class that is not in
// the table is an unknown control to the dialog builder.
#include "Controls/ButtonUI.h"
#include "Controls/Calendar/CalendarUI.h"
#include "Controls/CheckBoxUI.h"
#include "Controls/Combo/ComboBoxUI.h"
#include "Controls/Combo/ComboUI.h"
#include "Controls/FadeButtonUI.h"
#include "Controls/LabelUI.h"
#include "Controls/List/ListContainerElementUI.h"
#include "Controls/List/ListHeaderItemUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListImageTextElementUI.h"
#include "Controls/List/ListLabelElementUI.h"
#include "Controls/List/ListTextElementUI.h"
#include "Controls/List/ListUI.h"
#include "Controls/OptionUI.h"
#include "Controls/RadioBoxUI.h"
#include "Controls/ScrollBarUI.h"
#include "Controls/TextUI.h"
#include "Controls/Tree/TreeNodeUI.h"
#include "Controls/Tree/TreeViewUI.h"
#include "Core/ContainerUI.h"
#include "Core/ControlRegistry.h"
#include "Core/ControlUI.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/TabLayoutUI.h"
#include "Core/VerticalLayoutUI.h"

namespace SkinUI {

namespace {

template <class Control>
CControlUI* CreateOf()
{
    return new Control;
}

struct TControlClass {
    const char* name;
    ControlCreateFn create;
};

// In registration order. The standard and extra controls join as they are built.
const TControlClass kStartupClasses[] = {
    {"CButtonUI", &CreateOf<CButtonUI>},
    {"COptionUI", &CreateOf<COptionUI>},
    {"CControlUI", &CreateOf<CControlUI>},
    {"CLabelUI", &CreateOf<CLabelUI>},
    {"CCalendarUI", &CreateOf<CCalendarUI>},
    {"CTabLayoutUI", &CreateOf<CTabLayoutUI>},
    {"CCheckBoxUI", &CreateOf<CCheckBoxUI>},
    {"CListUI", &CreateOf<CListUI>},
    {"CListHeaderUI", &CreateOf<CListHeaderUI>},
    {"CListHeaderItemUI", &CreateOf<CListHeaderItemUI>},
    {"CListLabelElementUI", &CreateOf<CListLabelElementUI>},
    {"CListTextElementUI", &CreateOf<CListTextElementUI>},
    {"CListImageTextElementUI", &CreateOf<CListImageTextElementUI>},
    {"CListContainerElementUI", &CreateOf<CListContainerElementUI>},
    {"CTreeNodeUI", &CreateOf<CTreeNodeUI>},
    {"CTreeViewUI", &CreateOf<CTreeViewUI>},
    {"CComboUI", &CreateOf<CComboUI>},
    {"CRadioBoxUI", &CreateOf<CRadioBoxUI>},
    {"CFadeButtonUI", &CreateOf<CFadeButtonUI>},
    {"CTextUI", &CreateOf<CTextUI>},
    {"CScrollBarUI", &CreateOf<CScrollBarUI>},
    {"CComboBoxUI", &CreateOf<CComboBoxUI>},
    {"CContainerUI", &CreateOf<CContainerUI>},
    {"CVerticalLayoutUI", &CreateOf<CVerticalLayoutUI>},
    {"CHorizontalLayoutUI", &CreateOf<CHorizontalLayoutUI>},
};

// A dialog builder enters these again; a name already known keeps its first
// create function. The standard and extra controls join as they are built.
const TControlClass kBuilderClasses[] = {
    {"CButtonUI", &CreateOf<CButtonUI>},
    {"CCalendarUI", &CreateOf<CCalendarUI>},
    {"CCheckBoxUI", &CreateOf<CCheckBoxUI>},
    {"CComboUI", &CreateOf<CComboUI>},
    {"CComboBoxUI", &CreateOf<CComboBoxUI>},
    {"CFadeButtonUI", &CreateOf<CFadeButtonUI>},
    {"CLabelUI", &CreateOf<CLabelUI>},
    {"CListUI", &CreateOf<CListUI>},
    {"COptionUI", &CreateOf<COptionUI>},
    {"CRadioBoxUI", &CreateOf<CRadioBoxUI>},
    {"CScrollBarUI", &CreateOf<CScrollBarUI>},
    {"CTextUI", &CreateOf<CTextUI>},
};

} // namespace

void CControlRegistry::RegisterStartupClasses()
{
    for (const TControlClass& c : kStartupClasses) Register(c.name, c.create);
}

void CControlRegistry::RegisterBuilderClasses()
{
    CControlRegistry& registry = Instance();
    for (const TControlClass& c : kBuilderClasses) registry.Register(c.name, c.create);
}

} // namespace SkinUI

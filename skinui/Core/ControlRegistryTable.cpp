// CControlRegistry: the table of control classes. Naming a class here is
// what links it into a program that builds skins; a class that is not in
// the table is an unknown control to the dialog builder.
#include "Controls/ButtonUI.h"
#include "Controls/CheckBoxUI.h"
#include "Controls/EditUI.h"
#include "Controls/FadeButtonUI.h"
#include "Controls/GifAnimUI.h"
#include "Controls/GifButtonUI.h"
#include "Controls/GifLabelUI.h"
#include "Controls/LabelUI.h"
#include "Controls/List/ListContainerElementUI.h"
#include "Controls/List/ListHeaderItemUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListImageTextElementUI.h"
#include "Controls/List/ListLabelElementUI.h"
#include "Controls/List/ListTextElementUI.h"
#include "Controls/List/ListUI.h"
#include "Controls/OptionUI.h"
#include "Controls/ProgressUI.h"
#include "Controls/RadioBoxUI.h"
#include "Controls/ScrollBarUI.h"
#include "Controls/SliderUI.h"
#include "Controls/TextUI.h"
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
    {"CButtonUI", &CButtonUI::CreateControl},
    {"COptionUI", &COptionUI::CreateControl},
    {"CGifLabelUI", &CGifLabelUI::CreateControl},
    {"CControlUI", &CreateOf<CControlUI>},
    {"CLabelUI", &CLabelUI::CreateControl},
    {"CSliderUI", &CSliderUI::CreateControl},
    {"CProgressUI", &CProgressUI::CreateControl},
    {"CTabLayoutUI", &CreateOf<CTabLayoutUI>},
    {"CCheckBoxUI", &CCheckBoxUI::CreateControl},
    {"CListUI", &CListUI::CreateControl},
    {"CListHeaderUI", &CListHeaderUI::CreateControl},
    {"CListHeaderItemUI", &CListHeaderItemUI::CreateControl},
    {"CListLabelElementUI", &CListLabelElementUI::CreateControl},
    {"CListTextElementUI", &CListTextElementUI::CreateControl},
    {"CListImageTextElementUI", &CListImageTextElementUI::CreateControl},
    {"CListContainerElementUI", &CListContainerElementUI::CreateControl},
    {"CGifAnimUI", &CGifAnimUI::CreateControl},
    {"CEditUI", &CEditUI::CreateControl},
    {"CRadioBoxUI", &CRadioBoxUI::CreateControl},
    {"CFadeButtonUI", &CFadeButtonUI::CreateControl},
    {"CTextUI", &CTextUI::CreateControl},
    {"CScrollBarUI", &CreateOf<CScrollBarUI>},
    {"CGifButtonUI", &CreateOf<CGifButtonUI>},
    {"CContainerUI", &CreateOf<CContainerUI>},
    {"CVerticalLayoutUI", &CreateOf<CVerticalLayoutUI>},
    {"CHorizontalLayoutUI", &CreateOf<CHorizontalLayoutUI>},
};

// A dialog builder enters these again; a name already known keeps its first
// create function. The standard and extra controls join as they are built.
const TControlClass kBuilderClasses[] = {
    {"CButtonUI", &CButtonUI::CreateControl},
    {"CCheckBoxUI", &CCheckBoxUI::CreateControl},
    {"CEditUI", &CEditUI::CreateControl},
    {"CFadeButtonUI", &CFadeButtonUI::CreateControl},
    {"CGifButtonUI", &CGifButtonUI::CreateControl},
    {"CGifAnimUI", &CGifAnimUI::CreateControl},
    {"CGifLabelUI", &CGifLabelUI::CreateControl},
    {"CLabelUI", &CLabelUI::CreateControl},
    {"CListUI", &CListUI::CreateControl},
    {"COptionUI", &COptionUI::CreateControl},
    {"CProgressUI", &CProgressUI::CreateControl},
    {"CRadioBoxUI", &CRadioBoxUI::CreateControl},
    {"CScrollBarUI", &CreateOf<CScrollBarUI>},
    {"CSliderUI", &CSliderUI::CreateControl},
    {"CTextUI", &CTextUI::CreateControl},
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

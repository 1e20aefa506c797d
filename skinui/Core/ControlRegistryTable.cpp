// CControlRegistry: the table of control classes. Naming a class here is
// what links it into a program that builds skins; a class that is not in
// the table is an unknown control to the dialog builder.
#include "Controls/ActiveXUI.h"
#include "Controls/ButtonUI.h"
#include "Controls/Calendar/CalendarUI.h"
#include "Controls/ChartViewUI.h"
#include "Controls/CheckBoxUI.h"
#include "Controls/Combo/ComboBoxUI.h"
#include "Controls/Combo/ComboUI.h"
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
#include "Controls/RichEditUI.h"
#include "Controls/ScrollBarUI.h"
#include "Controls/SliderUI.h"
#include "Controls/TextUI.h"
#include "Controls/Tree/TreeNodeUI.h"
#include "Controls/Tree/TreeViewUI.h"
#include "Controls/WebBrowserUI.h"
#include "Core/ContainerUI.h"
#include "Core/ControlRegistry.h"
#include "Core/ControlUI.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/TabLayoutUI.h"
#include "Core/VerticalLayoutUI.h"

namespace SkinUI {

namespace {

// Binds class names to create functions in two constant tables and feeds both into the one
// process-wide registry through Register. The start-up table goes in while the registry is being
// constructed; the builder table goes in later, through the finished instance, and may do so
// repeatedly. Most builder rows repeat start-up rows and change nothing, so what the second table
// really adds is CActiveXUI and CWebBrowserUI. Until it has been entered once, Create answers null
// for those two names.
struct TControlClass {
    // The exact, case-sensitive key that Create looks up. Keep it plain ASCII and at most 63
    // characters: Register would accept another name, but NarrowName rejects it at lookup, so the
    // class could never be made.
    const char* name;
    // A plain function pointer, like the literal beside it, lets the tables be
    // constant-initialized. They are therefore filled before any dynamic initializer runs, which
    // matters because a static object in another source file triggers the registration. A member
    // that needs a run-time constructor would lose that guarantee.
    ControlCreateFn create;
};

// In registration order. The standard and extra controls join as they are built.
const TControlClass kStartupClasses[] = {
    {"CEditUI", &CEditUI::CreateControl},
    {"CButtonUI", &CButtonUI::CreateControl},
    {"COptionUI", &COptionUI::CreateControl},
    {"CGifLabelUI", &CGifLabelUI::CreateControl},
    {"CControlUI", &CControlUI::CreateControl},
    {"CSliderUI", &CSliderUI::CreateControl},
    {"CLabelUI", &CLabelUI::CreateControl},
    {"CProgressUI", &CProgressUI::CreateControl},
    {"CRichEditUI", &CRichEditUI::CreateControl},
    {"CCalendarUI", &CCalendarUI::CreateControl},
    {"CTabLayoutUI", &CTabLayoutUI::CreateControl},
    {"CCheckBoxUI", &CCheckBoxUI::CreateControl},
    {"CListUI", &CListUI::CreateControl},
    {"CListHeaderUI", &CListHeaderUI::CreateControl},
    {"CListHeaderItemUI", &CListHeaderItemUI::CreateControl},
    {"CListLabelElementUI", &CListLabelElementUI::CreateControl},
    {"CListTextElementUI", &CListTextElementUI::CreateControl},
    {"CListImageTextElementUI", &CListImageTextElementUI::CreateControl},
    {"CListContainerElementUI", &CListContainerElementUI::CreateControl},
    {"CGifAnimUI", &CGifAnimUI::CreateControl},
    {"CTreeNodeUI", &CTreeNodeUI::CreateControl},
    {"CTreeViewUI", &CTreeViewUI::CreateControl},
    {"CChartViewUI", &CChartViewUI::CreateControl},
    {"CComboUI", &CComboUI::CreateControl},
    {"CRadioBoxUI", &CRadioBoxUI::CreateControl},
    {"CFadeButtonUI", &CFadeButtonUI::CreateControl},
    {"CTextUI", &CTextUI::CreateControl},
    {"CScrollBarUI", &CScrollBarUI::CreateControl},
    {"CGifButtonUI", &CGifButtonUI::CreateControl},
    {"CComboBoxUI", &CComboBoxUI::CreateControl},
    {"CContainerUI", &CContainerUI::CreateControl},
    {"CVerticalLayoutUI", &CVerticalLayoutUI::CreateControl},
    {"CHorizontalLayoutUI", &CHorizontalLayoutUI::CreateControl},
};

// A dialog builder enters these again; a name already known keeps its first
// create function. The standard and extra controls join as they are built.
const TControlClass kBuilderClasses[] = {
    {"CActiveXUI", &CActiveXUI::CreateControl},
    {"CButtonUI", &CButtonUI::CreateControl},
    {"CGifButtonUI", &CGifButtonUI::CreateControl},
    {"CCalendarUI", &CCalendarUI::CreateControl},
    {"CChartViewUI", &CChartViewUI::CreateControl},
    {"CCheckBoxUI", &CCheckBoxUI::CreateControl},
    {"CComboUI", &CComboUI::CreateControl},
    {"CComboBoxUI", &CComboBoxUI::CreateControl},
    {"CEditUI", &CEditUI::CreateControl},
    {"CFadeButtonUI", &CFadeButtonUI::CreateControl},
    {"CGifAnimUI", &CGifAnimUI::CreateControl},
    {"CLabelUI", &CLabelUI::CreateControl},
    {"CGifLabelUI", &CGifLabelUI::CreateControl},
    {"CListUI", &CListUI::CreateControl},
    {"COptionUI", &COptionUI::CreateControl},
    {"CProgressUI", &CProgressUI::CreateControl},
    {"CRadioBoxUI", &CRadioBoxUI::CreateControl},
    {"CRichEditUI", &CRichEditUI::CreateControl},
    {"CScrollBarUI", &CScrollBarUI::CreateControl},
    {"CSliderUI", &CSliderUI::CreateControl},
    {"CTextUI", &CTextUI::CreateControl},
    {"CWebBrowserUI", &CWebBrowserUI::CreateControl},
};

} // namespace

// Runs from the registry's constructor, while the static inside Instance is still being
// initialized.
void CControlRegistry::RegisterStartupClasses()
{
    // Register is called on this object and not through Instance, since re-entering the
    // initialization of a function-local static is undefined behaviour. The map is usable already,
    // because members are constructed before the constructor's body runs.
    for (const TControlClass& c : kStartupClasses) Register(c.name, c.create);
}

// Repeating the call is harmless, as emplace leaves an existing key alone. With only the start-up
// names present, the first call takes the map from 33 entries to 35: 20 of the 22 rows are known
// already. Later calls add none.
void CControlRegistry::RegisterBuilderClasses()
{
    // The method is static, so it fetches the registry itself; if this is the first use, the
    // start-up table is entered before the loop begins.
    CControlRegistry& registry = Instance();
    for (const TControlClass& c : kBuilderClasses) registry.Register(c.name, c.create);
}

} // namespace SkinUI

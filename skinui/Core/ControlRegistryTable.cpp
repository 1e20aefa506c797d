// CControlRegistry: the table of control classes. Naming a class here is
// what links it into a program that builds skins; a class that is not in
// the table is an unknown control to the dialog builder.
#include "Controls/ActiveXUI.h"
#include "Controls/ChartViewUI.h"
#include "Controls/RichEditUI.h"
#include "Controls/ScrollBarUI.h"
#include "Controls/WebBrowserUI.h"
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
    {"CControlUI", &CreateOf<CControlUI>},
    {"CTabLayoutUI", &CreateOf<CTabLayoutUI>},
    {"CScrollBarUI", &CreateOf<CScrollBarUI>},
    {"CContainerUI", &CreateOf<CContainerUI>},
    {"CVerticalLayoutUI", &CreateOf<CVerticalLayoutUI>},
    {"CHorizontalLayoutUI", &CreateOf<CHorizontalLayoutUI>},
    {"CRichEditUI", &CreateOf<CRichEditUI>},
    {"CChartViewUI", &CreateOf<CChartViewUI>},
    {"CActiveXUI", &CreateOf<CActiveXUI>},
    {"CWebBrowserUI", &CreateOf<CWebBrowserUI>},
};

// A dialog builder enters these again; a name already known keeps its first
// create function. The standard and extra controls join as they are built.
const TControlClass kBuilderClasses[] = {
    {"CScrollBarUI", &CreateOf<CScrollBarUI>},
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

// CControlRegistry: the table of control classes. Naming a class here is
// what links it into a program that builds skins; a class that is not in
// the table is an unknown control to the dialog builder.
#include "Controls/GifAnimUI.h"
#include "Controls/GifButtonUI.h"
#include "Controls/GifLabelUI.h"
#include "Controls/ProgressUI.h"
#include "Controls/ScrollBarUI.h"
#include "Controls/SliderUI.h"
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
    {"CGifLabelUI", &CreateOf<CGifLabelUI>},
    {"CControlUI", &CreateOf<CControlUI>},
    {"CSliderUI", &CreateOf<CSliderUI>},
    {"CProgressUI", &CreateOf<CProgressUI>},
    {"CTabLayoutUI", &CreateOf<CTabLayoutUI>},
    {"CGifAnimUI", &CreateOf<CGifAnimUI>},
    {"CScrollBarUI", &CreateOf<CScrollBarUI>},
    {"CGifButtonUI", &CreateOf<CGifButtonUI>},
    {"CContainerUI", &CreateOf<CContainerUI>},
    {"CVerticalLayoutUI", &CreateOf<CVerticalLayoutUI>},
    {"CHorizontalLayoutUI", &CreateOf<CHorizontalLayoutUI>},
};

// A dialog builder enters these again; a name already known keeps its first
// create function. The standard and extra controls join as they are built.
const TControlClass kBuilderClasses[] = {
    {"CGifButtonUI", &CreateOf<CGifButtonUI>},
    {"CGifAnimUI", &CreateOf<CGifAnimUI>},
    {"CGifLabelUI", &CreateOf<CGifLabelUI>},
    {"CProgressUI", &CreateOf<CProgressUI>},
    {"CScrollBarUI", &CreateOf<CScrollBarUI>},
    {"CSliderUI", &CreateOf<CSliderUI>},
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

#pragma once
// What the program relies on in its skin files: every control it looks up
// by name, with the kind of control it uses it as. A control of that class
// or of a class derived from it fits (an option is a button, a button and
// an edit are labels). The windows check their skin against these lists
// when they are created, so that a skin that does not fit is refused at
// once with the control's name instead of failing later.
#include <cstddef>
#include <vector>

enum SkinControlKind {
    SKIN_ANY,          // CControlUI: only the base class's operations are used
    SKIN_LABEL,        // CLabelUI
    SKIN_BUTTON,       // CButtonUI
    SKIN_OPTION,       // COptionUI
    SKIN_EDIT,         // CEditUI
    SKIN_SLIDER,       // CSliderUI
    SKIN_GIF_LABEL,    // CGifLabelUI
    SKIN_LIST_ELEMENT, // CListContainerElementUI
};

struct SkinControlRule {
    const wchar_t* name;
    SkinControlKind kind;
};

// The class a kind names, as the toolkit's factory knows it ("CButtonUI").
const wchar_t* SkinControlClassName(SkinControlKind kind);

// "MainWnd.xml": first the controls the main window keeps (MainWndNamedCount
// of them, in the order of its members), then those its start-up look and
// its language texts find for their own use.
const std::vector<SkinControlRule>& MainWndSkinRules();
const size_t kMainWndNamedCount = 137;
// "TrayMenu.xml", "NotifyWnd.xml", "AppSelect.xml".
const std::vector<SkinControlRule>& TrayMenuSkinRules();
const std::vector<SkinControlRule>& NotifyWndSkinRules();
const std::vector<SkinControlRule>& AppSelectSkinRules();

// The rules of a skin file by its name; null for a file the program does
// not build.
const std::vector<SkinControlRule>* SkinRulesFor(const wchar_t* skinFile);

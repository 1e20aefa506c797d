// The check of a built skin against the controls the program uses.
#include "SkinControlCheck.h"

const wchar_t* SkinControlInterface(SkinControlKind kind)
{
    switch (kind) {
    case SKIN_LABEL: return L"Label";
    case SKIN_BUTTON: return L"Button";
    case SKIN_OPTION: return L"Option";
    case SKIN_EDIT: return L"Edit";
    case SKIN_SLIDER: return L"Slider";
    case SKIN_GIF_LABEL: return L"GifLabel";
    case SKIN_LIST_ELEMENT: return L"ListContainerElement";
    case SKIN_ANY: break;
    }
    // Null tells CheckSkinControls to skip GetInterface: for SKIN_ANY it is enough that the name
    // is found.
    return nullptr;
}

bool CheckSkinControls(SkinUI::CPaintManagerUI& manager, const wchar_t* skinFile,
                       const std::vector<SkinControlRule>& rules, std::vector<SkinUI::CControlUI*>& found,
                       std::wstring& problem)
{
    found.clear();
    problem.clear();
    // Building a wstring from a null pointer is undefined, so a null name becomes an empty one in
    // the message.
    const std::wstring file = skinFile ? skinFile : L"";
    for (const SkinControlRule& rule : rules) {
        SkinUI::CControlUI* control = manager.FindControl(rule.name);
        if (!control) {
            problem = L"\"" + file + L"\" has no control \"" + rule.name + L"\"";
            found.clear();
            return false;
        }
        const wchar_t* wanted = SkinControlInterface(rule.kind);
        if (wanted && !control->GetInterface(wanted)) {
            const wchar_t* actual = control->GetClass();
            // For a wrong closebtn in "MainWnd.xml" the text ends in "not a CButtonUI"; the class
            // found comes from GetClass, with "?" when that is null.
            problem = L"\"" + file + L"\": control \"" + rule.name + L"\" is a " + (actual ? actual : L"?") +
                      L", not a " + SkinControlClassName(rule.kind);
            // Controls that fitted earlier are dropped, so after false the caller is not left with
            // a half-filled list.
            found.clear();
            return false;
        }
        found.push_back(control);
    }
    return true;
}

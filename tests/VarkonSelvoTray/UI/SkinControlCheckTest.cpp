// A built skin checked against the controls the program uses: what fits,
// and the message that names the control when something does not.
#include "SkinControlCheck.h"
#include "SkinUITestWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// A control of a toolkit class the program asks for by interface name.
class CKindUI : public CControlUI {
public:
    CKindUI(const wchar_t* name, const wchar_t* className, std::set<std::wstring> interfaces)
        : m_className(className), m_interfaces(std::move(interfaces))
    {
        SetName(name);
    }
    const wchar_t* GetClass() const override { return m_className; }
    void* GetInterface(const wchar_t* name) override
    {
        if (name && m_interfaces.count(name)) return this;
        return CControlUI::GetInterface(name);
    }

private:
    const wchar_t* m_className;
    std::set<std::wstring> m_interfaces;
};

const std::vector<SkinControlRule> kRules = {
    {L"title", SKIN_ANY}, {L"okbtn", SKIN_BUTTON}, {L"codeedit", SKIN_EDIT}, {L"tab", SKIN_OPTION}};

struct Case {
    const char* what;
    bool withButton;     // "okbtn" is in the tree
    bool buttonIsOption; // ... as an option (a button of a derived class)
    bool editIsLabel;    // "codeedit" is a label, not an edit
    const wchar_t* problem;
};

TEST(SkinControlCheck, FitsOrNamesTheFirstControlThatDoesNot)
{
    const Case cases[] = {
        {"every control of its kind", true, false, false, L""},
        {"an option where a button is asked for", true, true, false, L""},
        {"a control missing", false, false, false, L"\"Test.xml\" has no control \"okbtn\""},
        {"a control of another class", true, false, true,
         L"\"Test.xml\": control \"codeedit\" is a LabelUI, not a CEditUI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestWindow window;
        auto* root = new CContainerUI;
        root->Add(new CControlUI);
        root->GetItemAt(0)->SetName(L"title");
        CControlUI* button = nullptr;
        if (c.withButton) {
            button = c.buttonIsOption ? new CKindUI(L"okbtn", L"OptionUI", {L"Label", L"Button", L"Option"})
                                      : new CKindUI(L"okbtn", L"ButtonUI", {L"Label", L"Button"});
            root->Add(button);
        }
        CControlUI* edit = c.editIsLabel ? new CKindUI(L"codeedit", L"LabelUI", {L"Label"})
                                         : new CKindUI(L"codeedit", L"EditUI", {L"Label", L"Edit"});
        root->Add(edit);
        CControlUI* tab = new CKindUI(L"tab", L"OptionUI", {L"Label", L"Button", L"Option"});
        root->Add(tab);
        ASSERT_TRUE(window.Open(root));

        std::vector<CControlUI*> found = {nullptr};
        std::wstring problem = L"stale";
        const bool fits = CheckSkinControls(window.pm, L"Test.xml", kRules, found, problem);
        EXPECT_EQ(fits, c.problem[0] == L'\0');
        EXPECT_EQ(problem, c.problem);
        if (fits) {
            EXPECT_EQ(found, (std::vector<CControlUI*>{root->GetItemAt(0), button, edit, tab}));
        } else {
            EXPECT_TRUE(found.empty());
        }
    }
}

TEST(SkinControlCheck, InterfaceNamesOfTheKinds)
{
    EXPECT_EQ(SkinControlInterface(SKIN_ANY), nullptr);
    // The toolkit's interface name is its class name without "C" and "UI".
    for (SkinControlKind kind : {SKIN_LABEL, SKIN_BUTTON, SKIN_OPTION, SKIN_EDIT, SKIN_SLIDER, SKIN_GIF_LABEL,
                                 SKIN_LIST_ELEMENT}) {
        EXPECT_EQ(std::wstring(L"C") + SkinControlInterface(kind) + L"UI", SkinControlClassName(kind));
    }
}

} // namespace

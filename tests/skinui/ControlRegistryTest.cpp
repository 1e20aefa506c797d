#include "Core/ControlRegistry.h"
#include "Core/ControlUI.h"
#include "Core/DialogBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace SkinUI;

namespace {

// Answers which create function made a control.
class CMarkedUI : public CControlUI {
public:
    const wchar_t* GetClass() const override { return L"MarkedUI"; }
};
CControlUI* CreateMarked() { return new CMarkedUI; }

std::unique_ptr<CControlUI> Make(const wchar_t* name)
{
    return std::unique_ptr<CControlUI>(CControlRegistry::Instance().Create(name));
}

// Whether the registry knew a name while the program's static objects were
// made: before any test, so before any dialog builder.
bool KnownAtStart(const wchar_t* name)
{
    std::unique_ptr<CControlUI> made(CControlRegistry::Instance().Create(name));
    return made != nullptr;
}
const bool g_activeXAtStart = KnownAtStart(L"CActiveXUI");
const bool g_webBrowserAtStart = KnownAtStart(L"CWebBrowserUI");

} // namespace

// The ActiveX host and the web browser are entered by the first dialog
// builder, not at start-up.
TEST(ControlRegistry, ActiveXAndWebBrowserAreUnknownBeforeTheFirstBuilder)
{
    EXPECT_FALSE(g_activeXAtStart);
    EXPECT_FALSE(g_webBrowserAtStart);
    { CDialogBuilder builder; }
    const struct {
        const wchar_t* name;
        const wchar_t* cls;
    } cases[] = {{L"CActiveXUI", L"ActiveXUI"}, {L"CWebBrowserUI", L"WebBrowserUI"}};
    for (const auto& c : cases) {
        const auto control = Make(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_STREQ(control->GetClass(), c.cls) << c.name;
    }
}

TEST(ControlRegistry, EveryBuiltClassIsKnownByItsClassName)
{
    // The table is what links each class in: a class named there must come
    // back as itself, without the test program referring to the class.
    const struct {
        const wchar_t* name;
        const wchar_t* cls;
    } cases[] = {
        {L"CControlUI", L"ControlUI"},
        {L"CContainerUI", L"ContainerUI"},
        {L"CVerticalLayoutUI", L"VerticalLayoutUI"},
        {L"CHorizontalLayoutUI", L"HorizontalLayoutUI"},
        {L"CTabLayoutUI", L"TabLayoutUI"},
        {L"CScrollBarUI", L"ScrollBarUI"},
        {L"CProgressUI", L"ProgressUI"},
        {L"CSliderUI", L"SliderUI"},
        {L"CGifLabelUI", L"GifLabelUI"},
        {L"CGifButtonUI", L"GifButtonUI"},
        {L"CGifAnimUI", L"GifAnimUI"},
        {L"CLabelUI", L"LabelUI"},
        {L"CButtonUI", L"ButtonUI"},
        {L"COptionUI", L"OptionUI"},
        {L"CCheckBoxUI", L"CheckBoxUI"},
        {L"CRadioBoxUI", L"RadioBoxUI"},
        {L"CTextUI", L"TextUI"},
        {L"CFadeButtonUI", L"FadeButtonUI"},
        {L"CEditUI", L"EditUI"},
        {L"CListUI", L"ListUI"},
        {L"CListHeaderUI", L"ListHeaderUI"},
        {L"CListHeaderItemUI", L"ListHeaderItemUI"},
        {L"CListLabelElementUI", L"ListLabelElementUI"},
        {L"CListTextElementUI", L"ListTextElementUI"},
        {L"CListImageTextElementUI", L"ListImageTextElementUI"},
        {L"CListContainerElementUI", L"ListContainerElementUI"},
    };
    for (const auto& c : cases) {
        const auto control = Make(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_STREQ(control->GetClass(), c.cls) << c.name;
    }
}

TEST(ControlRegistry, NamesMatchExactly)
{
    const wchar_t* unknown[] = {L"CControl", L"ControlUI", L"ccontrolui", L"CCONTROLUI", L"", nullptr,
                                L"CControlUI ", L"C\x00e9UI"};
    for (const wchar_t* name : unknown) EXPECT_EQ(Make(name), nullptr) << (name ? name : L"(null)");
    // A miss adds nothing: an entry it left behind, even an empty one, would
    // be the first registration of that name, and a later real one would
    // then change nothing.
    EXPECT_EQ(Make(L"CMissedFirstUI"), nullptr);
    EXPECT_EQ(Make(L"CMissedFirstUI"), nullptr);
    CControlRegistry::Instance().Register("CMissedFirstUI", &CreateMarked);
    const auto registered = Make(L"CMissedFirstUI");
    ASSERT_NE(registered, nullptr);
    EXPECT_STREQ(registered->GetClass(), L"MarkedUI");
}

TEST(ControlRegistry, TheFirstRegistrationWins)
{
    CControlRegistry::Instance().Register("CControlUI", &CreateMarked);
    EXPECT_STREQ(Make(L"CControlUI")->GetClass(), L"ControlUI");

    CControlRegistry::Instance().Register("CMarkedFirstUI", &CreateMarked);
    CControlRegistry::Instance().Register("CMarkedFirstUI", &CControlUI::CreateControl);
    EXPECT_STREQ(Make(L"CMarkedFirstUI")->GetClass(), L"MarkedUI");
}

TEST(ControlRegistry, NamesLongerThanTheBufferAreUnknown)
{
    // 63 characters fit the lookup buffer with its terminator; 64 do not,
    // even when a class was registered under that longer name.
    const std::string fits = "C" + std::string(61, 'x') + "U";
    const std::string tooLong = "C" + std::string(62, 'x') + "U";
    ASSERT_EQ(fits.size(), 63u);
    CControlRegistry::Instance().Register(fits.c_str(), &CreateMarked);
    CControlRegistry::Instance().Register(tooLong.c_str(), &CreateMarked);

    const std::wstring wideFits(fits.begin(), fits.end());
    const std::wstring wideTooLong(tooLong.begin(), tooLong.end());
    EXPECT_NE(Make(wideFits.c_str()), nullptr);
    EXPECT_EQ(Make(wideTooLong.c_str()), nullptr);
    const std::wstring huge(100000, L'x');
    EXPECT_EQ(Make(huge.c_str()), nullptr);
}

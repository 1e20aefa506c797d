// The skin folder the build lays beside the program, read as files: every
// control the program looks up is there with a fitting class, names are
// unique, controls start in the state the program expects, and every image
// the skins name exists; the QR code has its white margin.
#include "ChildProcess.h"
#include "PngImage.h"
#include "Doc/XmlDocument.h"
#include "TestSupport.h"
#include "SkinContract.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Attributes = std::map<std::wstring, std::wstring>;

struct SkinControl {
    std::wstring tag;
    Attributes attributes; // the control's style first, then its own attributes
    std::wstring parentTag;
};

// Window-level elements: not controls.
const std::set<std::wstring> kWindowElements = {L"Font", L"Image", L"Default", L"Styles", L"ActionScript",
                                                L"EffectsStyles"};

std::wstring SkinFolder() { return ProgramFolder() + L"skin\\Pondra\\"; }

class SkinDocument {
public:
    explicit SkinDocument(const std::wstring& file)
    {
        const std::string bytes = ReadFileBytes(Narrow(SkinFolder() + file));
        loaded = !bytes.empty() &&
                 document.LoadFromMem(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        if (!loaded) return;
        SkinUI::CXmlNode root = document.GetRoot();
        for (SkinUI::CXmlNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
            if (std::wstring(node.GetName()) != L"Styles") continue;
            for (SkinUI::CXmlNode style = node.GetChild(); style.IsValid(); style = style.GetSibling()) {
                Attributes attributes = Read(style);
                styles[attributes[L"stylename"]] = attributes;
            }
        }
        Walk(root.GetChild(), root.GetName());
    }

    bool loaded = false;
    std::map<std::wstring, SkinControl> controls;   // by name
    std::vector<std::wstring> duplicates;
    std::map<std::wstring, Attributes> styles;
    std::vector<std::wstring> attributeValues;      // every attribute value, styles included

private:
    Attributes Read(SkinUI::CXmlNode& node)
    {
        Attributes attributes;
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            attributes[node.GetAttributeName(i)] = node.GetAttributeValue(i);
            attributeValues.push_back(node.GetAttributeValue(i));
        }
        return attributes;
    }

    void Walk(SkinUI::CXmlNode node, const std::wstring& parentTag)
    {
        for (; node.IsValid(); node = node.GetSibling()) {
            const std::wstring tag = node.GetName();
            if (kWindowElements.count(tag)) continue;
            Attributes own = Read(node);
            Attributes all;
            if (own.count(L"style")) all = styles[own[L"style"]];
            for (const auto& a : own) all[a.first] = a.second;
            const std::wstring name = all[L"name"];
            if (!name.empty()) {
                if (controls.count(name)) duplicates.push_back(name);
                controls[name] = SkinControl{tag, all, parentTag};
            }
            Walk(node.GetChild(), tag);
        }
    }

    SkinUI::CXmlDocument document;
};

// The element names whose classes fit a kind (the class or one derived from it).
bool TagFits(SkinControlKind kind, const std::wstring& tag)
{
    static const std::map<SkinControlKind, std::set<std::wstring>> fitting = {
        {SKIN_LABEL, {L"Label", L"Text", L"Button", L"Option", L"CheckBox", L"RadioBox", L"FadeButton", L"Edit",
                      L"Progress", L"Slider", L"GifLabel", L"GifButton", L"GifAnim"}},
        {SKIN_BUTTON, {L"Button", L"Option", L"CheckBox", L"RadioBox", L"FadeButton", L"GifButton"}},
        {SKIN_OPTION, {L"Option", L"CheckBox", L"RadioBox"}},
        {SKIN_EDIT, {L"Edit"}},
        {SKIN_SLIDER, {L"Slider"}},
        {SKIN_GIF_LABEL, {L"GifLabel"}},
        {SKIN_LIST_ELEMENT, {L"ListContainerElement"}},
    };
    if (kind == SKIN_ANY) return true;
    return fitting.at(kind).count(tag) != 0;
}

struct Inset {
    long left, top, right, bottom;
};

// "l,t,r,b" of an inset attribute; false when it is not four numbers.
bool ReadInset(const std::wstring& text, Inset& inset)
{
    return swscanf(text.c_str(), L"%ld,%ld,%ld,%ld", &inset.left, &inset.top, &inset.right, &inset.bottom) == 4;
}

const wchar_t* const kSkinFiles[] = {L"MainWnd.xml", L"TrayMenu.xml", L"NotifyWnd.xml", L"AppSelect.xml"};

TEST(SkinFiles, EveryControlTheProgramLooksUpIsThereWithAFittingClass)
{
    for (const wchar_t* file : kSkinFiles) {
        SCOPED_TRACE(Narrow(file));
        SkinDocument skin(file);
        ASSERT_TRUE(skin.loaded);
        const std::vector<SkinControlRule>* rules = SkinRulesFor(file);
        ASSERT_NE(nullptr, rules);
        for (const SkinControlRule& rule : *rules) {
            auto it = skin.controls.find(rule.name);
            if (it == skin.controls.end()) {
                ADD_FAILURE() << Narrow(rule.name) << " is missing";
                continue;
            }
            EXPECT_TRUE(TagFits(rule.kind, it->second.tag))
                << Narrow(rule.name) << " is a " << Narrow(it->second.tag) << ", not a "
                << Narrow(SkinControlClassName(rule.kind));
        }
        EXPECT_TRUE(skin.duplicates.empty()) << Narrow(skin.duplicates.empty() ? L"" : skin.duplicates[0]);
    }
}

// What a control's state attributes say, with the toolkit's defaults.
bool Flag(const SkinControl& control, const wchar_t* attribute, bool byDefault)
{
    auto it = control.attributes.find(attribute);
    return it == control.attributes.end() ? byDefault : it->second == L"true";
}

TEST(SkinFiles, MainWindowControlsStartAsThePagesAreFirstShown)
{
    SkinDocument skin(L"MainWnd.xml");
    ASSERT_TRUE(skin.loaded);
    const std::vector<std::wstring> hidden = {
        // The program shows one page at a time.
        L"registerpagelayout", L"beforescreenpagelayout", L"underscreenpagelayout", L"qrcodepagelayout",
        L"configpagelayout", L"helppagelayout", L"aboutpagelayout",
        // Tips, questions and new-version marks appear when there is something to say.
        L"errorlayout", L"warninglayout", L"configbtnnewdot", L"configupdatenewlabel",
        // Loading looks appear while a task runs.
        L"registerloadinglabel", L"startscreenloadinglabel",
        // The cast-code page holds only the main code.
        L"subscreencode1layout", L"subscreencode2layout", L"subscreencode3layout", L"subscreencode4layout",
        L"deletesubscreencode1btn", L"deletesubscreencode2btn", L"deletesubscreencode3btn",
        L"deletesubscreencode4btn",
        // The casting page: one room, not paused, no remote control, volume closed.
        L"multiscreeninglayout", L"subscreeninfo1layout", L"subscreeninfo2layout", L"subscreeninfo3layout",
        L"subscreeninfo4layout", L"subscreenstarting1layout", L"subscreenstarting2layout",
        L"subscreenstarting3layout", L"subscreenstarting4layout", L"subscreenretry1btn", L"subscreenretry2btn",
        L"subscreenretry3btn", L"subscreenretry4btn", L"addsubscreeneditlayout", L"addsubscreenstartinglayout",
        L"screenvolumesliderlayout", L"screeningcontinuebtn", L"screeningstoprcbtn", L"appingcontinuebtn",
        L"appingstoprcbtn", L"appingbtnlayout",
        // The settings page with every row closed.
        L"configusernameedit", L"configusernameconfirmbtn", L"configusernameerrorlayout", L"configserveredit",
        L"configserverconfirmbtn", L"configservererrorlayout",
    };
    for (const std::wstring& name : hidden) EXPECT_FALSE(Flag(skin.controls[name], L"visible", true)) << Narrow(name);

    const std::vector<std::wstring> shown = {
        L"registerbtn",         L"startscreenbtn",         L"singlescreeninglayout",  L"screeningbtnlayout",
        L"screeningpausebtn",   L"screeningaddrcbtn",      L"appingpausebtn",         L"appingaddrcbtn",
        L"configusernamelabel", L"configusernamemodifybtn", L"configserverlabel",     L"configservermodifybtn",
        L"addsubscreencodebtn", L"configlanguagelayout",   L"configserverlayout",     L"registerservertextedit",
        L"subscreenplaceholdercontrol",
    };
    for (const std::wstring& name : shown) EXPECT_TRUE(Flag(skin.controls[name], L"visible", true)) << Narrow(name);

    // Nothing typed yet: neither the register nor the start button can act.
    EXPECT_FALSE(Flag(skin.controls[L"registerbtn"], L"enabled", true));
    EXPECT_FALSE(Flag(skin.controls[L"startscreenbtn"], L"enabled", true));
    EXPECT_FALSE(Flag(skin.controls[L"addsubscreenstartbtn"], L"enabled", true));
    for (const wchar_t* name : {L"addsubscreencodebtn", L"screeningaddroombtn", L"appingaddroombtn"})
        EXPECT_TRUE(Flag(skin.controls[name], L"enabled", true)) << Narrow(name);
    EXPECT_EQ(L"0", skin.controls[L"screenvolumeslider"].attributes[L"value"]);
    // A cast starts with the whole screen unless the user picks another type.
    EXPECT_TRUE(Flag(skin.controls[L"beforefullscreentab"], L"selected", false));
    EXPECT_TRUE(Flag(skin.controls[L"underfullscreentab"], L"selected", false));
    EXPECT_EQ(skin.controls[L"beforefullscreentab"].attributes[L"group"],
              skin.controls[L"beforeappscreentab"].attributes[L"group"]);
}

// A horizontal layout puts a child's right padding inside the child's
// rectangle, a vertical one its bottom padding: an image control (one of a
// fixed width and height) with such padding would be drawn stretched over
// it. Space beside an image is a spacer of its own.
TEST(SkinFiles, ImageControlsHaveNoPaddingInsideTheirRectangle)
{
    const std::set<std::wstring> imageTags = {L"Control", L"Label", L"Button", L"GifLabel"};
    size_t checked = 0;
    for (const wchar_t* file : kSkinFiles) {
        SkinDocument skin(file);
        ASSERT_TRUE(skin.loaded);
        for (auto& [name, control] : skin.controls) {
            Attributes& a = control.attributes;
            if (!imageTags.count(control.tag) || a[L"width"].empty() || a[L"height"].empty() || a.count(L"font"))
                continue;
            Inset padding = {};
            if (!ReadInset(a[L"padding"], padding)) continue;
            ++checked;
            const std::string where = Narrow(file) + ": " + Narrow(name) + " padding " + Narrow(a[L"padding"]);
            if (control.parentTag == L"HorizontalLayout") {
                EXPECT_EQ(0, padding.right) << where;
            } else if (control.parentTag == L"VerticalLayout") {
                EXPECT_EQ(0, padding.bottom) << where;
            }
        }
    }
    EXPECT_GT(checked, 10u);
}

TEST(SkinFiles, EveryImageTheSkinsNameExists)
{
    size_t named = 0;
    for (const wchar_t* file : kSkinFiles) {
        SkinDocument skin(file);
        ASSERT_TRUE(skin.loaded);
        for (const std::wstring& value : skin.attributeValues) {
            // A bare "res\x.png" or any file='res\x.png' inside a description.
            for (size_t at = value.find(L"res\\"); at != std::wstring::npos; at = value.find(L"res\\", at + 1)) {
                size_t end = at;
                while (end < value.size() && value[end] != L'\'' && value[end] != L'"' && value[end] != L' ') ++end;
                const std::wstring image = value.substr(at, end - at);
                EXPECT_TRUE(FileExists(Narrow(SkinFolder() + image))) << Narrow(file) << ": " << Narrow(image);
                ++named;
            }
        }
    }
    EXPECT_GT(named, 0u);
}

// A phone reads the QR code only with a light margin of four modules round
// it. The bitmap has no margin of its own: the page draws the code inside
// the card's inset, so the inset must be four modules of the largest module
// the page can show (the smallest symbol, 21 modules, drawn over the whole
// code area) and the card must be white there.
TEST(SkinFiles, QrCodeHasAWhiteMarginOfFourModules)
{
    SkinDocument skin(L"MainWnd.xml");
    ASSERT_TRUE(skin.loaded);
    Attributes& card = skin.controls[L"qrcodeearelayout"].attributes;
    Attributes& image = skin.controls[L"qrcodeimagelayout"].attributes;
    const int cardWidth = _wtoi(card[L"width"].c_str()), cardHeight = _wtoi(card[L"height"].c_str());
    ASSERT_GT(cardWidth, 0);
    ASSERT_GT(cardHeight, 0);
    Inset inset = {};
    ASSERT_TRUE(ReadInset(image[L"inset"], inset)) << Narrow(image[L"inset"]);
    const int codeWidth = cardWidth - inset.left - inset.right, codeHeight = cardHeight - inset.top - inset.bottom;
    ASSERT_GT(codeWidth, 0);
    ASSERT_EQ(codeWidth, codeHeight) << "the code is drawn square";
    const int kSmallestSymbol = 21;
    const double module = double(codeWidth) / kSmallestSymbol;
    for (long side : {inset.left, inset.top, inset.right, inset.bottom})
        EXPECT_GE(side, 4 * module) << "margin " << side << " px, module " << module << " px";
    // The code area itself is white (between the modules and while the image loads).
    EXPECT_EQ(L"#FFFFFFFF", skin.controls[L"qrcodelabel"].attributes[L"bkcolor"]);

    // The card's image, stretched over the card: white in the band of four
    // modules along each side of the code (the card's rounded corners lie
    // diagonally beyond the code's corners, outside those bands).
    PngImage png;
    ASSERT_TRUE(png.Decode(ReadFileBytes(Narrow(SkinFolder() + L"res\\qrcode_area_bkimage.png"))));
    const int ring = int(4 * module + 0.999);
    int checked = 0, dark = 0;
    for (int y = inset.top - ring; y < cardHeight - inset.bottom + ring; ++y) {
        for (int x = inset.left - ring; x < cardWidth - inset.right + ring; ++x) {
            const bool besideCode = x >= inset.left && x < cardWidth - inset.right;
            const bool levelWithCode = y >= inset.top && y < cardHeight - inset.bottom;
            if (besideCode == levelWithCode) continue; // the code itself, or a corner square
            ++checked;
            if (png.At(x * png.width / cardWidth, y * png.height / cardHeight) != 0xFFFFFF) ++dark;
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(0, dark) << "of " << checked << " margin pixels";
}

} // namespace

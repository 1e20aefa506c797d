// The paint manager's shared resources: fonts, images, default attribute
// lists, option groups, style sheets and default colours, and how a popup's
// manager finds its owner's through the parent resource manager.
#include "ImageFixtures.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"

#include "Core/ContainerUI.h"
#include "Core/ControlUI.h"
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

// Reads the face back from the GDI object itself, so the tests see what the font was really
// created with and not only what the manager recorded about it.
std::wstring FaceOf(HFONT font)
{
    LOGFONTW lf = {};
    GetObjectW(font, sizeof(lf), &lf);
    return lf.lfFaceName;
}

} // namespace

// On an empty table AddFont fills the indexes in order, so the first two fonts land at 0 and 1.
TEST(PaintManagerShared, FontsByIndexWithTheDefaultForGaps)
{
    CPaintManagerUI pm;
    // Kept as a pointer because the gap checks below compare identity: a missing index must give
    // this very record, not an equal copy.
    TUIFontInfo* def = pm.GetDefaultFontInfo();
    ASSERT_NE(nullptr, def);
    ASSERT_NE(nullptr, def->hFont);
    EXPECT_GT(def->iSize, 0);

    HFONT a = pm.AddFont(L"Tahoma", 12, false, false, false);
    HFONT b = pm.AddFont(L"Tahoma", 14, true, true, true);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(a, pm.GetFont(0));
    EXPECT_EQ(b, pm.GetFontInfo(1)->hFont);
    EXPECT_TRUE(pm.GetFontInfo(1)->bBold);
    EXPECT_TRUE(pm.GetFontInfo(1)->bUnderline);
    EXPECT_TRUE(pm.GetFontInfo(1)->bItalic);
    EXPECT_EQ(14, pm.GetFontInfo(1)->iSize);
    LOGFONTW lf = {};
    GetObjectW(b, sizeof(lf), &lf);
    // GDI reads a negative lfHeight as character height and a positive one as cell height, so size
    // 14 is stored as -14.
    EXPECT_EQ(-14, lf.lfHeight);
    EXPECT_GE(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);

    EXPECT_EQ(nullptr, pm.AddFontAt(600, L"Tahoma", 10, false, false, false));
    // With 0 and 1 taken, placing a font at 5 leaves 2 to 4 empty. Index 3 therefore tests a gap,
    // -1 the place before the table and 6 the first place past its end.
    HFONT at5 = pm.AddFontAt(5, L"Tahoma", 20, false, false, false);
    ASSERT_NE(nullptr, at5);
    EXPECT_EQ(at5, pm.GetFont(5));
    EXPECT_EQ(def, pm.GetFontInfo(3)) << "a gap gives the default font";
    EXPECT_EQ(def, pm.GetFontInfo(-1));
    EXPECT_EQ(def, pm.GetFontInfo(6));
    // The cast makes this a lookup by font handle instead of by index; a null handle ends at the
    // default record too.
    EXPECT_EQ(def, pm.GetFontInfo(static_cast<HFONT>(nullptr)));

    EXPECT_EQ(b, pm.FindFont(L"Tahoma", 14, true, true, true));
    // Differs from the font at index 1 only in the italic flag, so every style flag has to agree
    // for a match.
    EXPECT_EQ(nullptr, pm.FindFont(L"Tahoma", 14, true, true, false));
    EXPECT_EQ(nullptr, pm.FindFont(L"tahoma", 12, false, false, false)) << "faces match exactly";

    // From here on the default record is fetched again for each check; the pointer taken at the
    // start is no longer used.
    pm.SetDefaultFont(L"Tahoma", 18, true, false, false);
    EXPECT_EQ(18, pm.GetDefaultFontInfo()->iSize);
    EXPECT_TRUE(pm.GetDefaultFontInfo()->bBold);
    EXPECT_EQ(CUIString(L"Tahoma"), pm.GetDefaultFontInfo()->sFontName);

    pm.RemoveAllFonts();
    // Index 0 held the first font. Clearing the table turns it into a missing index, while the
    // default font survives the clearing.
    EXPECT_EQ(pm.GetDefaultFontInfo(), pm.GetFontInfo(0));
}

TEST(PaintManagerShared, LongFaceNamesAreCutToTheFontRecord)
{
    CPaintManagerUI pm;
    // LOGFONTW has room for 32 characters of face name including the terminator, so 31 of these
    // 100 are kept.
    const std::wstring longFace(100, L'F');
    HFONT font = pm.AddFont(longFace.c_str(), 12, false, false, false);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(std::wstring(31, L'F'), FaceOf(font));
    EXPECT_EQ(31, pm.GetFontInfo(0)->sFontName.GetLength());
    // This works only if the searched name is cut the same way as the stored one; 100 characters
    // compared with 31 would not match, and callers would add the same font again.
    EXPECT_EQ(font, pm.FindFont(longFace.c_str(), 12, false, false, false)) << "found by the same long name";
    pm.SetDefaultFont(longFace.c_str(), 12, false, false, false);
    EXPECT_EQ(std::wstring(31, L'F'), FaceOf(pm.GetDefaultFontInfo()->hFont));
    EXPECT_NE(nullptr, pm.AddFontAt(2, longFace.c_str(), 11, true, false, false));
}

TEST(PaintManagerShared, PopupsUseTheirOwnersResources)
{
    ScratchFolder folder("pmresources");
    const std::wstring png = folder.At(L"owner.png");
    ASSERT_TRUE(WriteBytes(png, MakePng(1, 1, {TRgba{1, 2, 3, 255}})));

    CPaintManagerUI window, popup, third;
    EXPECT_FALSE(window.SetParentResourceManager(&window)) << "a manager is not its own parent";
    ASSERT_TRUE(popup.SetParentResourceManager(&window));
    // The popup already leads to the window. Accepting the reverse link would close a ring, and a
    // lookup that climbs from parent to parent would not end.
    EXPECT_FALSE(window.SetParentResourceManager(&popup)) << "no cycles";
    ASSERT_TRUE(third.SetParentResourceManager(&popup));
    // The same ring with one more link, third to popup to window, so checking only the direct
    // parent is not enough.
    EXPECT_FALSE(window.SetParentResourceManager(&third));

    // Everything is registered with the window alone. What the other two managers return must have
    // come up the chain, in one step for the popup and two for the third.
    HFONT font = window.AddFont(L"Tahoma", 13, false, false, false);
    TImageInfo* image = window.AddImage(png.c_str());
    ASSERT_NE(nullptr, image);
    window.SetDefaultAttributes(L"Button", L"bkcolor=\"#FF112233\"");
    window.SetDefaultFontColor(0xFF445566);
    window.SetDefaultLinkFontColor(0xFF000080);
    window.SetDefaultSelectedBkColor(0xFF00FF00);

    for (CPaintManagerUI* pm : {&popup, &third}) {
        EXPECT_EQ(font, pm->FindFont(L"Tahoma", 13, false, false, false));
        EXPECT_EQ(font, pm->GetFontInfo(font)->hFont);
        EXPECT_EQ(window.GetDefaultFontInfo(), pm->GetDefaultFontInfo());
        EXPECT_EQ(image, pm->GetImage(png.c_str()));
        EXPECT_EQ(image, pm->GetImageEx(png.c_str()));
        EXPECT_STREQ(L"bkcolor=\"#FF112233\"", pm->GetDefaultAttributes(L"Button"));
        EXPECT_EQ(0xFF445566u, pm->GetDefaultFontColor());
        EXPECT_EQ(0xFF000080u, pm->GetDefaultLinkFontColor());
        // The hover and disabled colours were not set above, so these are the values a manager
        // starts with.
        EXPECT_EQ(0xFFD3215Fu, pm->GetDefaultLinkHoverFontColor());
        EXPECT_EQ(0xFFA7A6AAu, pm->GetDefaultDisabledColor());
        EXPECT_EQ(0xFF00FF00u, pm->GetDefaultSelectedBkColor());
    }
    // Fonts of the owner are found, but the popup's own table stays its own.
    EXPECT_EQ(popup.GetDefaultFontInfo(), popup.GetFontInfo(0));

    // A null parent undoes the link. The popup then answers from its own tables, which shows that
    // the earlier lookups left no copy of the image or attributes in it.
    EXPECT_TRUE(popup.SetParentResourceManager(nullptr));
    EXPECT_EQ(nullptr, popup.GetImage(png.c_str()));
    EXPECT_EQ(nullptr, popup.GetDefaultAttributes(L"Button"));
    EXPECT_EQ(0xFF000000u, popup.GetDefaultFontColor());
}

TEST(PaintManagerShared, ImagesAreCachedByName)
{
    ScratchFolder folder("pmimages");
    const std::wstring png = folder.At(L"a.png");
    CPaintManagerUI pm;
    EXPECT_EQ(nullptr, pm.GetImageEx(png.c_str())) << "not there yet";
    // One opaque red pixel and one fully transparent one; the second is what makes the image count
    // as having alpha.
    ASSERT_TRUE(WriteBytes(png, MakePng(2, 1, {TRgba{255, 0, 0, 255}, TRgba{0, 0, 0, 0}})));
    TImageInfo* image = pm.GetImageEx(png.c_str(), nullptr, 0xFF00FF00);
    ASSERT_NE(nullptr, image) << "a missing image is tried again";
    EXPECT_EQ(2, image->nWidth);
    EXPECT_EQ(0xFF00FF00u, image->dwMask);
    EXPECT_TRUE(image->bAlpha);
    // Asking again without a mask gives the same record, so the name alone is the key and the
    // first caller's mask stays.
    EXPECT_EQ(image, pm.GetImageEx(png.c_str()));
    // Unlike GetImageEx, AddImage does not hand back the cached record, so a null result need not
    // mean that the file failed to load.
    EXPECT_EQ(nullptr, pm.AddImage(png.c_str())) << "the name is taken";
    EXPECT_EQ(nullptr, pm.AddImage(L""));
    pm.RemoveAllImages();
    // The file is still on disk, so null here shows that GetImage only looks in the cache and does
    // not load.
    EXPECT_EQ(nullptr, pm.GetImage(png.c_str()));
}

TEST(PaintManagerShared, DefaultAttributesKeepTheFirstDefinition)
{
    CPaintManagerUI pm;
    pm.SetDefaultAttributes(L"Button", L"first");
    // The second definition is dropped without a report; replacing one takes a removal first.
    pm.SetDefaultAttributes(L"Button", L"second");
    pm.SetDefaultAttributes(L"Label", L"label");
    EXPECT_STREQ(L"first", pm.GetDefaultAttributes(L"Button"));
    EXPECT_STREQ(L"label", pm.GetDefaultAttributes(L"Label"));
    EXPECT_EQ(nullptr, pm.GetDefaultAttributes(L"button"));
    pm.RemoveAllDefaultAttributeList();
    EXPECT_EQ(nullptr, pm.GetDefaultAttributes(L"Button"));
}

TEST(PaintManagerShared, OptionGroups)
{
    CPaintManagerUI pm;
    CContainerUI* root = new CContainerUI;
    CControlUI* a = new CControlUI;
    CControlUI* b = new CControlUI;
    root->Add(a);
    root->Add(b);
    CControlUI outside;
    // A group holds only controls of the manager's tree, whose end leaves it.
    EXPECT_FALSE(pm.AddOptionGroup(L"g", a)) << "not in the tree yet";
    // Attaching the root brings both children into the manager's tree, and the call refused just
    // above now succeeds for the same control.
    pm.AttachDialog(root);
    EXPECT_FALSE(pm.AddOptionGroup(L"g", &outside));
    EXPECT_TRUE(pm.AddOptionGroup(L"g", a));
    EXPECT_FALSE(pm.AddOptionGroup(L"g", a)) << "already in the group";
    EXPECT_TRUE(pm.AddOptionGroup(L"g", b));
    ASSERT_NE(nullptr, pm.GetOptionGroup(L"g"));
    EXPECT_EQ(2, pm.GetOptionGroup(L"g")->GetSize());
    EXPECT_EQ(a, pm.GetOptionGroup(L"g")->GetAt(0));
    pm.RemoveOptionGroup(L"g", a);
    EXPECT_EQ(1, pm.GetOptionGroup(L"g")->GetSize());
    pm.RemoveOptionGroup(L"g", b);
    EXPECT_EQ(nullptr, pm.GetOptionGroup(L"g")) << "the last option takes its group along";
    // The group is already gone, and removing from it once more must do nothing.
    pm.RemoveOptionGroup(L"g", b);
    EXPECT_TRUE(pm.AddOptionGroup(L"h", a));
    pm.RemoveAllOptionGroups();
    EXPECT_EQ(nullptr, pm.GetOptionGroup(L"h"));
}

TEST(PaintManagerShared, StyleSheets)
{
    CPaintManagerUI pm;
    EXPECT_TRUE(pm.AddStyle(L"title", L"bkcolor", L"#FF000001"));
    EXPECT_TRUE(pm.AddStyle(L"title", L"bkcolor", L"#FF000002")) << "a later value replaces";
    EXPECT_TRUE(pm.AddStyle(L"title", L"bkcolor", L"#FF0000AA", L"dark"));
    EXPECT_TRUE(pm.AddStyle(L"title", L"bordersize", L"2", L"dark"));

    // Tells a missing style from a style that lacks the attribute. The map stores untyped
    // pointers, so the cast relies on each value being a CUIString.
    auto value = [&](const wchar_t* style, const wchar_t* attr, const wchar_t* sheet) -> std::wstring {
        CUIStringMap* map = pm.GetStyle(style, sheet);
        if (!map) return L"<no style>";
        const CUIString* text = static_cast<const CUIString*>(map->Find(attr));
        return text ? text->GetData() : L"<no attribute>";
    };
    EXPECT_EQ(L"#FF000002", value(L"title", L"bkcolor", nullptr));
    EXPECT_EQ(L"#FF0000AA", value(L"title", L"bkcolor", L"dark"));
    EXPECT_EQ(L"<no style>", value(L"missing", L"bkcolor", nullptr));
    EXPECT_EQ(L"<no style>", value(L"title", L"bkcolor", L"nosheet"));

    EXPECT_FALSE(pm.SelectStyleSheet(L"nosheet", false));
    ASSERT_TRUE(pm.SelectStyleSheet(L"dark", false));
    EXPECT_EQ(CUIString(L"dark"), pm.GetStyleSheetName());
    // Only "dark" defines bordersize, so the answer "2" proves that a null sheet name now means
    // the selected sheet and not the unnamed one.
    EXPECT_EQ(L"2", value(L"title", L"bordersize", nullptr)) << "the current sheet answers";
    EXPECT_FALSE(pm.RemoveStyleSheet(L"dark")) << "the current sheet stays";

    // A control applies a style of the current sheet through its attributes.
    CControlUI control;
    // ApplyStyle gets no manager in the next call, so the control has to find the styles through
    // the one set here.
    control.SetManager(&pm, nullptr, false);
    control.ApplyStyle(L"title", nullptr);
    EXPECT_EQ(0xFF0000AAu, control.GetBkColor());
    EXPECT_EQ(2, control.GetBorderSize());
    EXPECT_EQ(CUIString(L"title"), control.GetStyleName());
    control.SetAttribute(L"style", L"missing");
    EXPECT_EQ(CUIString(L"title"), control.GetStyleName()) << "an unknown style changes nothing";

    // A style that names itself does not recurse without end.
    pm.AddStyle(L"loop", L"style", L"loop");
    pm.AddStyle(L"loop", L"bordersize", L"3");
    control.ApplyStyle(L"loop", &pm);
    // The border was 2 from "title"; 3 shows that the other attributes of the self-naming style
    // are still applied.
    EXPECT_EQ(3, control.GetBorderSize());

    // A null name goes back to the unnamed sheet. This also releases "dark", whose removal was
    // refused while it was current and succeeds below.
    ASSERT_TRUE(pm.SelectStyleSheet(nullptr, false));
    EXPECT_TRUE(pm.GetStyleSheetName().IsEmpty());
    EXPECT_EQ(L"#FF000002", value(L"title", L"bkcolor", nullptr));
    pm.RemoveStyle(L"title");
    EXPECT_EQ(L"<no style>", value(L"title", L"bkcolor", nullptr));
    EXPECT_EQ(L"2", value(L"title", L"bordersize", L"dark")) << "other sheets keep theirs";
    // A null style name empties the sheet but keeps the sheet itself, which is why
    // RemoveStyleSheet still finds it afterwards.
    pm.RemoveStyle(nullptr, L"dark");
    EXPECT_EQ(L"<no style>", value(L"title", L"bordersize", L"dark"));
    EXPECT_TRUE(pm.RemoveStyleSheet(L"dark"));
    EXPECT_FALSE(pm.SelectStyleSheet(L"dark", false));
    pm.RemoveAllStyleSheets();
    EXPECT_EQ(L"<no style>", value(L"loop", L"style", nullptr));
}

#include "Core/ActionGroup.h"
#include "Core/ContainerUI.h"
#include "Core/DialogBuilder.h"
#include "Core/IContainerUI.h"
#include "Core/PaintManagerUI.h"
#include "Core/UIFontInfo.h"
#include "Render/GdiPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "ImageFixtures.h"
#include "LogLines.h"
#include "ScratchFolder.h"
#include "SkinProbeControls.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"
#include "TestSkinFolder.h"

using namespace SkinUI;

namespace {

// Builds a skin text with a fresh builder; the caller owns the result.
CControlUI* Build(const wchar_t* xml, CPaintManagerUI* pm, CProbeCallback* callback = nullptr,
                  CControlUI* parent = nullptr)
{
    CDialogBuilder builder;
    return builder.Create(xml, nullptr, callback, pm, parent);
}

// Position of an entry in the recording log; -1 when it is missing.
int LogIndex(const std::wstring& entry)
{
    const auto& log = CRecordUI::log;
    const auto it = std::find(log.begin(), log.end(), entry);
    return it == log.end() ? -1 : static_cast<int>(it - log.begin());
}

int LogCount(const std::wstring& prefix)
{
    return static_cast<int>(std::count_if(CRecordUI::log.begin(), CRecordUI::log.end(),
                                          [&](const std::wstring& e) { return e.rfind(prefix, 0) == 0; }));
}

const wchar_t* Text(const TUIAttrValue& v) { return v.text ? v.text : L""; }

CControlUI* FindByName(CControlUI* control, const wchar_t* name)
{
    if (!control || control->GetName() == name) return control;
    IContainerUI* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
    for (int i = 0; container && i < container->GetCount(); ++i)
        if (CControlUI* found = FindByName(container->GetItemAt(i), name)) return found;
    return nullptr;
}

// The controls of a tree, and its depth in levels of controls.
int CountControls(CControlUI* control)
{
    if (!control) return 0;
    IContainerUI* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
    int count = 1;
    for (int i = 0; container && i < container->GetCount(); ++i) count += CountControls(container->GetItemAt(i));
    return count;
}

int TreeDepth(CControlUI* control)
{
    int depth = 0;
    while (control) {
        ++depth;
        IContainerUI* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
        control = container && container->GetCount() > 0 ? container->GetItemAt(0) : nullptr;
    }
    return depth;
}

class DialogBuilder : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRecordUI::ClearLog();
        UseTestSkinFolder();
    }
};

} // namespace

TEST_F(DialogBuilder, ChildrenAreBuiltAttachedAndConfiguredBeforeTheirParent)
{
    CPaintManagerUI pm;
    CProbeCallback callback;
    std::unique_ptr<CControlUI> root(
        Build(L"<Window><Rec name=\"p\" text=\"P\"><Rec name=\"c\" text=\"C\"/></Rec></Window>", &pm, &callback));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(DescribeTree(root.get()), L"Record(p)[Record(c)]");
    EXPECT_EQ(callback.asked, (std::vector<std::wstring>{L"Rec", L"Rec"}));

    const int added = LogIndex(L"add#1<-#2");
    const int childName = LogIndex(L"attr#2 name=c");
    const int childText = LogIndex(L"attr#2 text=C");
    const int parentName = LogIndex(L"attr#1 name=p");
    ASSERT_GE(added, 0);
    EXPECT_LT(added, childName);
    EXPECT_LT(childName, childText);
    EXPECT_LT(childText, parentName);
    // Bound to the manager while configured, and let go afterwards.
    const int bound = LogIndex(L"manager#1 set");
    EXPECT_LT(added, bound);
    EXPECT_LT(bound, parentName);
    EXPECT_LT(parentName, LogIndex(L"manager#1 null"));
    EXPECT_EQ(root->GetManager(), nullptr);
}

TEST_F(DialogBuilder, SettingsApplyFromDefaultListThroughStylesToOwnAttributes)
{
    CPaintManagerUI pm;
    pm.SetDefaultAttributes(L"Rec", L"userdata=\"default\" tooltip=\"default\" text=\"default\"");
    pm.AddStyle(L"Rec", L"tooltip", L"element style");
    pm.AddStyle(L"Rec", L"text", L"element style");
    pm.AddStyle(L"named", L"text", L"name style");
    pm.AddStyle(L"picked", L"bkcolor", L"#FF010203");
    CProbeCallback callback;

    const struct {
        const wchar_t* element;
        const wchar_t* userdata;
        const wchar_t* tooltip;
        const wchar_t* text;
        DWORD bkcolor;
    } cases[] = {
        // No attributes: the default list only, not the element's style.
        {L"<Rec/>", L"default", L"default", L"default", 0},
        {L"<Rec name=\"named\"/>", L"default", L"element style", L"name style", 0},
        {L"<Rec name=\"named\" style=\"picked\" text=\"own\"/>", L"default", L"element style", L"own", 0xFF010203},
        {L"<Rec text=\"own\" name=\"other\"/>", L"default", L"element style", L"own", 0},
    };
    for (const auto& c : cases) {
        const std::wstring xml = std::wstring(L"<Window>") + c.element + L"</Window>";
        std::unique_ptr<CControlUI> control(Build(xml.c_str(), &pm, &callback));
        ASSERT_NE(control, nullptr) << c.element;
        EXPECT_STREQ(Text(control->GetAttribute(L"userdata")), c.userdata) << c.element;
        EXPECT_STREQ(Text(control->GetAttribute(L"tooltip")), c.tooltip) << c.element;
        EXPECT_STREQ(Text(control->GetAttribute(L"text")), c.text) << c.element;
        EXPECT_EQ(control->GetBkColor(), c.bkcolor) << c.element;
    }
}

TEST_F(DialogBuilder, UnknownElementsAreSkippedWithTheirChildren)
{
    CPaintManagerUI pm;
    CProbeCallback callback;
    const std::wstring longName(100, L'L');
    const std::wstring xml = L"<Window><Rec name=\"box\"><Rec name=\"a\"/><Mystery name=\"m\"><Rec name=\"inner\"/>"
                             L"</Mystery><" + longName + L" name=\"long\"/><Rec name=\"b\"/></Rec></Window>";
    std::unique_ptr<CControlUI> root(Build(xml.c_str(), &pm, &callback));
    EXPECT_EQ(DescribeTree(root.get()), L"Record(box)[Record(a),Record(b)]");
    // The callback is asked with the bare names, never for what lies inside
    // an unknown element.
    EXPECT_EQ(callback.asked, (std::vector<std::wstring>{L"Rec", L"Rec", L"Mystery", longName, L"Rec"}));
    // Without a callback the factory's own classes are still built.
    std::unique_ptr<CControlUI> plain(Build(L"<Window><Container name=\"c\"><Rec/><Control name=\"x\"/>"
                                            L"</Container></Window>",
                                            &pm));
    EXPECT_EQ(DescribeTree(plain.get()), L"Container(c)[Control(x)]");
}

TEST_F(DialogBuilder, ControlsWithNowhereToGoAreDestroyed)
{
    CPaintManagerUI pm;
    CProbeCallback callback;

    // Without a parent only the first top-level control is handed back. The
    // others end as any control does, freed by the message loop.
    std::unique_ptr<CControlUI> first(Build(L"<Window><Rec name=\"one\"/><Rec name=\"two\"/></Window>", &pm, &callback));
    EXPECT_EQ(first->GetName(), L"one");
    EXPECT_TRUE(PumpUntil([] { return LogIndex(L"deleted#2") >= 0; }, 3000));
    EXPECT_LT(LogIndex(L"deleted#1"), 0);

    // A refusing container: the refused children go, their siblings are
    // still offered.
    CRecordUI::ClearLog();
    std::unique_ptr<CControlUI> refuser(
        Build(L"<Window><Refuse name=\"r\"><Rec name=\"x\"/><Rec name=\"y\"/></Refuse></Window>", &pm, &callback));
    EXPECT_EQ(DescribeTree(refuser.get()), L"Record(r)");
    EXPECT_EQ(LogCount(L"refused#1"), 2);
    EXPECT_TRUE(PumpUntil([] { return LogIndex(L"deleted#2") >= 0 && LogIndex(L"deleted#3") >= 0; }, 3000));

    // A parent that is no container ends the level: the control made for it
    // goes, and its later siblings are not built.
    CRecordUI::ClearLog();
    CControlUI leaf;
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(L"<Window><Rec name=\"x\"/><Rec name=\"y\"/></Window>", nullptr, &callback, &pm, &leaf),
              nullptr);
    EXPECT_TRUE(PumpUntilThenFor([] { return CRecordUI::log.size() >= 2; }, 30, 3000));
    EXPECT_EQ(CRecordUI::log, (std::vector<std::wstring>{L"new#1", L"deleted#1"}));

    // An Include at the top with no parent has nothing to attach to.
    CRecordUI::ClearLog();
    std::unique_ptr<CControlUI> top(Build(L"<Window><Rec name=\"kept\"/><Include source=\"&lt;Window&gt;&lt;Rec/&gt;"
                                          L"&lt;Rec/&gt;&lt;/Window&gt;\"/></Window>",
                                          &pm, &callback));
    EXPECT_EQ(top->GetName(), L"kept");
    EXPECT_EQ(LogCount(L"new#"), 3);
    EXPECT_TRUE(PumpUntilThenFor([] { return LogCount(L"deleted#") >= 2; }, 30, 3000));
    EXPECT_EQ(LogCount(L"deleted#"), 2);
}

TEST_F(DialogBuilder, IncludesBuildIntoTheSameParent)
{
    CPaintManagerUI pm;
    CProbeCallback callback;
    const wchar_t* inner = L"source=\"&lt;Window&gt;&lt;Rec name=&quot;in&quot;/&gt;&lt;/Window&gt;\"";
    const struct {
        std::wstring include;
        int children;
    } cases[] = {
        {std::wstring(L"<Include ") + inner + L"/>", 1},
        {std::wstring(L"<Include ") + inner + L" count=\"3\"/>", 3},
        {std::wstring(L"<Include ") + inner + L" count=\"0\"/>", 0},
        {std::wstring(L"<Include ") + inner + L" count=\"-2\"/>", 0},
        {L"<Include count=\"3\"/>", 0},
        {L"<Include/>", 0},
        {L"<Include source=\"part.xml\" count=\"2\"/>", 2},
        {L"<Include source=\"missing.xml\"/>", 0},
    };
    for (const auto& c : cases) {
        const std::wstring xml = L"<Window><Rec name=\"box\">" + c.include + L"</Rec></Window>";
        std::unique_ptr<CControlUI> box(Build(xml.c_str(), &pm, &callback));
        ASSERT_NE(box, nullptr) << c.include;
        EXPECT_EQ(static_cast<CContainerUI*>(box.get())->GetCount(), c.children) << c.include;
    }
}

TEST_F(DialogBuilder, AnIncludeOfItselfStopsAtTheNestingLimit)
{
    CPaintManagerUI pm;
    for (const wchar_t* file : {L"self.xml", L"chain_a.xml"}) {
        CContainerUI box;
        CDialogBuilder builder;
        builder.Create(file, nullptr, nullptr, &pm, &box);
        // The document itself and one more per level of nesting.
        EXPECT_EQ(box.GetCount(), 1 + CDialogBuilder::kMaxIncludeDepth) << file;
    }
}

TEST_F(DialogBuilder, IncludesPassingALimitAreDroppedAndSkinsPassingOneCutShortFastWithALogLine)
{
    ScratchFolder folder("builderlimits");
    auto write = [&](const wchar_t* name, const std::string& text) {
        const std::wstring path = folder.At(name);
        std::ofstream(std::filesystem::path(path), std::ios::binary) << text;
        return path;
    };
    // The skin folder is the scratch folder: documents name each other as
    // skins do.
    CPaintManagerUI::SetResourcePath((folder.Path().wstring() + L"\\").c_str());
    // Includes itself five times at every level (8 levels: 488,281 controls
    // without a bound).
    write(L"self5.xml", "<Window><Control/><Include source=\"self5.xml\" count=\"5\"/></Window>");
    // Nothing but includes of itself: no control at all, still work.
    write(L"empty5.xml", "<Window><Include source=\"empty5.xml\" count=\"5\"/></Window>");
    // 100 includes of a part of 101 controls.
    write(L"wide.xml", "<Window><VerticalLayout><Include source=\"wide_part.xml\" count=\"100\"/></VerticalLayout></Window>");
    std::string part = "<Window><VerticalLayout>";
    for (int i = 0; i < 100; ++i) part += "<Control/>";
    write(L"wide_part.xml", part + "</VerticalLayout></Window>");
    // 90,000 levels deep.
    std::string deep = "<Window>";
    for (int i = 0; i < 90000; ++i) deep += "<VerticalLayout>";
    for (int i = 0; i < 90000; ++i) deep += "</VerticalLayout>";
    deep += "</Window>";
    write(L"deep.xml", deep);
    // Nested through includes: each level includes the next, 300 of them.
    for (int i = 0; i < 300; ++i) {
        write((L"level" + std::to_wstring(i) + L".xml").c_str(), "<Window><VerticalLayout><Include source=\"level" +
                                                                     std::to_string(i + 1) +
                                                                     ".xml\"/></VerticalLayout></Window>");
    }
    write(L"level300.xml", "<Window><Control/></Window>");
    // 60,000 elements the control pass passes over, and the document again
    // five times: a second reading holds more elements than a skin may.
    std::string passOver = "<Window><Control/><Include source=\"passover.xml\" count=\"5\"/>";
    for (int i = 0; i < 60000; ++i) passOver += "<Unknown/>";
    write(L"passover.xml", passOver + "</Window>");
    // Three million characters of text, included five times.
    write(L"text.xml", "<Window><Control/><Include source=\"text.xml\" count=\"5\"/><Unknown a=\"" +
                           std::string(3000000, 'x') + "\"/></Window>");

    // An Include that would pass a limit is dropped as a whole with one log
    // line, and the document goes on after it; a document that passes a
    // limit itself is cut short there, with one log line, and what came
    // before the limit is built: the window comes up with that.
    const struct {
        std::wstring file;
        std::string why;
        std::string stoppedIn; // of a document cut short
        std::wstring tree;     // the root control, "" when none was built
        int controls;
        int depth;
    } cases[] = {
        {L"self5.xml", "Skin self5.xml: included document self5.xml dropped: with it the skin would include more "
                       "than 1000 documents",
         "", L"Control", 1, 1},
        {L"empty5.xml", "Skin empty5.xml: included document empty5.xml dropped: with it the skin would include more "
                        "than 1000 documents",
         "", L"", 0, 0},
        {L"wide.xml", "Skin wide.xml: included document wide_part.xml dropped: with it the skin could ask for more "
                      "than 10000 controls",
         "", L"VerticalLayout", 1, 1},
        {L"deep.xml", "Skin deep.xml cut short: its elements nest deeper than 256 levels",
         "(stopped in the document itself)", L"VerticalLayout", CDialogBuilder::kMaxDepth, CDialogBuilder::kMaxDepth},
        {L"passover.xml", "Skin passover.xml: included document passover.xml dropped: with it the skin's documents "
                          "would hold more than 100000 elements",
         "", L"Control", 1, 1},
        {L"text.xml", "Skin text.xml: included document text.xml dropped: with it the skin's documents would hold "
                      "more than 8388608 characters",
         "", L"Control", 1, 1},
    };
    CPaintManagerUI pm;
    for (const auto& c : cases) {
        LogWatch log;
        CDialogBuilder builder;
        const auto start = std::chrono::steady_clock::now();
        CControlUI* root = builder.Create(c.file.c_str(), nullptr, nullptr, &pm);
        const auto took = std::chrono::steady_clock::now() - start;
        std::unique_ptr<CControlUI> kept(root);
        EXPECT_EQ(c.tree, root ? DescribeTree(root).substr(0, c.tree.size()) : std::wstring()) << c.why;
        EXPECT_EQ(c.controls, CountControls(root)) << c.why;
        EXPECT_EQ(c.depth, TreeDepth(root)) << c.why;
        // Reported, not judged: a loaded machine may take any time.
        const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
        RecordProperty(std::string(c.file.begin(), c.file.end()) + " ms", ms);
        printf("%ls built in %d ms\n", c.file.c_str(), ms);
        const std::vector<std::string> lines = log.With(c.why);
        ASSERT_EQ(1u, lines.size()) << c.why << "\n" << ::testing::PrintToString(log.Lines());
        EXPECT_NE(std::string::npos, lines[0].find(c.stoppedIn)) << lines[0];
        EXPECT_EQ(c.stoppedIn.empty(), log.With("cut short").empty()) << c.why;
    }

    // A chain of includes longer than the include limit ends there and builds.
    {
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(L"level0.xml", nullptr, nullptr, &pm));
        EXPECT_NE(nullptr, root) << "eight includes deep, then no more";
    }
}

TEST_F(DialogBuilder, FontsAndImagesNamedAgainReuseWhatIsLoaded)
{
    ScratchFolder folder("builderreuse");
    auto write = [&](const wchar_t* name, const std::string& bytes) {
        std::ofstream(std::filesystem::path(folder.At(name)), std::ios::binary) << bytes;
    };
    CPaintManagerUI::SetResourcePath((folder.Path().wstring() + L"\\").c_str());
    // The same font three times, then a part with a font of its own
    // included four times: its window-level elements are read once.
    write(L"fonts.xml", "<Window><Font name=\"Tahoma\" size=\"13\"/><Font name=\"Tahoma\" size=\"13\"/>"
                        "<Font name=\"Tahoma\" size=\"13\"/><Include source=\"part.xml\" count=\"4\"/>"
                        "<Control/></Window>");
    write(L"part.xml", "<Window><Font name=\"Arial\" size=\"9\"/><Control/></Window>");
    CPaintManagerUI pm;
    {
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(L"fonts.xml", nullptr, nullptr, &pm));
        ASSERT_NE(nullptr, root);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pm.GetFontInfo(i)->sFontName, L"Tahoma") << i;
        EXPECT_EQ(pm.GetFont(0), pm.GetFont(i)) << "one handle for the same font, " << i;
    }
    EXPECT_EQ(pm.GetFontInfo(3)->sFontName, L"Arial");
    EXPECT_EQ(pm.GetDefaultFontInfo(), pm.GetFontInfo(4)) << "the part's font once";

    // An image named again is not read again: its file, changed meanwhile
    // to one that would be refused, is never decoded.
    const std::string png = MakePng(1, 1, {TRgba{1, 2, 3, 255}});
    write(L"logo.png", png);
    const wchar_t* skin = L"<Window><Image name=\"logo.png\"/><Control/></Window>";
    std::unique_ptr<CControlUI> first(Build(skin, &pm));
    TImageInfo* loaded = pm.GetImage(L"logo.png");
    ASSERT_NE(nullptr, loaded);
    const std::string huge = MakePngHeader(16384, 16384);
    write(L"logo.png", huge);
    LogWatch log;
    std::unique_ptr<CControlUI> second(Build(skin, &pm));
    EXPECT_EQ(loaded, pm.GetImage(L"logo.png"));
    EXPECT_TRUE(log.With("logo.png refused").empty()) << ::testing::PrintToString(log.Lines());
    // Under another name the changed file is read, and refused.
    EXPECT_EQ(nullptr, pm.AddImage(folder.At(L"logo.png").c_str()));
    EXPECT_EQ(1u, log.With("logo.png refused").size()) << ::testing::PrintToString(log.Lines());
}

TEST_F(DialogBuilder, TheLimitsLeaveOrdinarySkinsAlone)
{
    CPaintManagerUI pm;
    // Elements nested 256 deep, and 9,999 controls.
    std::wstring nested = L"<Window>";
    for (int i = 0; i < CDialogBuilder::kMaxDepth; ++i) nested += L"<VerticalLayout>";
    for (int i = 0; i < CDialogBuilder::kMaxDepth; ++i) nested += L"</VerticalLayout>";
    nested += L"</Window>";
    std::wstring many = L"<Window><VerticalLayout>";
    for (int i = 1; i < CDialogBuilder::kMaxWork; ++i) many += L"<Control/>";
    many += L"</VerticalLayout></Window>";
    for (const std::wstring* xml : {&nested, &many}) {
        std::unique_ptr<CControlUI> root(Build(xml->c_str(), &pm));
        EXPECT_NE(nullptr, root);
    }
    std::unique_ptr<CControlUI> root(Build(many.c_str(), &pm));
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(CDialogBuilder::kMaxWork - 1, static_cast<CContainerUI*>(root.get())->GetCount());
    // One level deeper, one control more: cut short, without the level or
    // the control that passed the limit.
    LogWatch log;
    const std::wstring deeper = L"<Window><VerticalLayout>" + nested.substr(8, nested.size() - 17) +
                                L"</VerticalLayout></Window>";
    std::unique_ptr<CControlUI> cutDeep(Build(deeper.c_str(), &pm));
    EXPECT_EQ(+CDialogBuilder::kMaxDepth, TreeDepth(cutDeep.get()));
    const std::wstring more = L"<Window><VerticalLayout><Control/>" + many.substr(24);
    std::unique_ptr<CControlUI> cutMany(Build(more.c_str(), &pm));
    ASSERT_NE(nullptr, cutMany);
    EXPECT_EQ(CDialogBuilder::kMaxWork - 1, static_cast<CContainerUI*>(cutMany.get())->GetCount());
    EXPECT_EQ(1u, log.With("cut short: its elements nest deeper than 256 levels").size());
    EXPECT_EQ(1u, log.With("cut short: it asks for more than 10000 controls").size());
}

TEST_F(DialogBuilder, AnIncludeDroppedAtALimitLeavesTheDocumentWholeAfterIt)
{
    ScratchFolder folder("builderdrop");
    auto write = [&](const wchar_t* name, const std::string& text) {
        std::ofstream(std::filesystem::path(folder.At(name)), std::ios::binary) << text;
    };
    CPaintManagerUI::SetResourcePath((folder.Path().wstring() + L"\\").c_str());
    // A megabyte of padding that includes itself five times: read whole, it
    // would hold more than a skin may.
    std::string heavy = "<Window>";
    while (heavy.size() < (1 << 20)) heavy += "<Pad text=\"" + std::string(200, 'x') + "\"/>";
    for (int i = 0; i < 5; ++i) heavy += "<Include source=\"heavy.xml\"/>";
    write(L"heavy.xml", heavy + "</Window>");
    // Three million characters of one element, included three times.
    write(L"text.xml", "<Window><Pad text=\"" + std::string(3000000, 'x') + "\"/></Window>");
    write(L"part.xml", "<Window><Control name=\"part\"/></Window>");
    // The heavy one first in the top layout, and again further on, with
    // parts that fit before and after it.
    write(L"main.xml", "<Window><VerticalLayout name=\"top\"><Include source=\"heavy.xml\"/>"
                       "<Include source=\"part.xml\"/><Include source=\"text.xml\" count=\"3\"/>"
                       "<Control name=\"a\"/><HorizontalLayout name=\"b\"><Control name=\"c\"/>"
                       "<Include source=\"heavy.xml\"/></HorizontalLayout><Include source=\"part.xml\"/>"
                       "</VerticalLayout></Window>");
    // What the dropped ones read is bounded too: past four times what a
    // skin may read, every later Include is dropped unread.
    std::string many = "<Window><VerticalLayout name=\"top\">";
    for (int i = 0; i < 12; ++i) many += "<Include source=\"text.xml\" count=\"3\"/>";
    write(L"many.xml", many + "<Include source=\"part.xml\"/><Control name=\"after\"/></VerticalLayout></Window>");
    const struct {
        const wchar_t* file;
        const wchar_t* tree;
        std::vector<std::pair<std::string, size_t>> lines;
    } cases[] = {
        {L"main.xml", L"VerticalLayout(top)[Control(part),Control(a),HorizontalLayout(b)[Control(c)],Control(part)]",
         {{"Skin main.xml: included document heavy.xml dropped: with it the skin could ask for more than 10000 "
           "controls",
           2},
          {"Skin main.xml: included document text.xml dropped: with it the skin's documents would hold more than "
           "8388608 characters",
           1}}},
        {L"many.xml", L"VerticalLayout(top)[Control(after)]",
         {{"Skin many.xml: included document text.xml dropped: with it the skin's documents would hold more than "
           "8388608 characters",
           4},
          {"Skin many.xml: included document text.xml dropped: the documents dropped before it read as much as a "
           "skin may already",
           8},
          {"Skin many.xml: included document part.xml dropped: the documents dropped before it", 1}}},
    };
    for (const auto& c : cases) {
        CPaintManagerUI pm;
        LogWatch log;
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(c.file, nullptr, nullptr, &pm));
        EXPECT_EQ(c.tree, DescribeTree(root.get()));
        for (const auto& line : c.lines)
            EXPECT_EQ(line.second, log.With(line.first).size()) << line.first << "\n"
                                                                << ::testing::PrintToString(log.Lines());
        EXPECT_TRUE(log.With("cut short").empty());
    }
}

TEST_F(DialogBuilder, StyleFilesCountInTheLimitsOncePerName)
{
    ScratchFolder folder("builderstyles");
    auto write = [&](const wchar_t* name, const std::string& text) {
        std::ofstream(std::filesystem::path(folder.At(name)), std::ios::binary) << text;
    };
    CPaintManagerUI::SetResourcePath((folder.Path().wstring() + L"\\").c_str());
    // Three style files of three million characters each: two fit in what
    // a skin may hold, the third does not.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        write((L"style" + std::to_wstring(i) + L".xml").c_str(),
              "<Styles><Style stylename=\"s" + n + "\" text=\"from " + n + "\"/><Style stylename=\"pad\" pad=\"" +
                  std::string(3000000, 'x') + "\"/></Styles>");
    }
    // The first named three times (it counts once), the second once, the
    // third in an included document, which goes with it.
    write(L"main.xml", "<Window><Styles name=\"one\" stylefile=\"style1.xml\"/>"
                       "<Styles name=\"two\" stylefile=\"style1.xml\"/><EffectsStyles stylefile=\"style1.xml\"/>"
                       "<Styles name=\"three\" stylefile=\"style2.xml\"/><VerticalLayout name=\"top\">"
                       "<Include source=\"inc.xml\"/><Control name=\"after\"/></VerticalLayout></Window>");
    write(L"inc.xml", "<Window><Styles name=\"four\" stylefile=\"style3.xml\"/><Control name=\"inc\"/></Window>");
    // The third named by the document itself: dropped alone.
    write(L"direct.xml", "<Window><Styles name=\"one\" stylefile=\"style1.xml\"/>"
                         "<Styles name=\"three\" stylefile=\"style2.xml\"/>"
                         "<Styles name=\"four\" stylefile=\"style3.xml\"/><Control name=\"direct\"/></Window>");
    auto value = [](CPaintManagerUI& pm, const wchar_t* style, const wchar_t* sheet) -> std::wstring {
        CUIStringMap* map = pm.GetStyle(style, sheet);
        const CUIString* text = map ? static_cast<const CUIString*>(map->Find(L"text", false)) : nullptr;
        return text ? text->GetData() : L"(none)";
    };
    {
        CPaintManagerUI pm;
        LogWatch log;
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(L"main.xml", nullptr, nullptr, &pm));
        EXPECT_EQ(L"VerticalLayout(top)[Control(after)]", DescribeTree(root.get()));
        EXPECT_EQ(L"from 1", value(pm, L"s1", L"one"));
        EXPECT_EQ(L"from 1", value(pm, L"s1", L"two"));
        EXPECT_EQ(L"from 2", value(pm, L"s2", L"three"));
        EXPECT_EQ(L"(none)", value(pm, L"s3", L"four"));
        EXPECT_EQ(1u, log.With("Skin main.xml: included document inc.xml dropped: with it the skin's documents would "
                               "hold more than 8388608 characters")
                          .size())
            << ::testing::PrintToString(log.Lines());
    }
    CPaintManagerUI pm;
    LogWatch log;
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(builder.Create(L"direct.xml", nullptr, nullptr, &pm));
    EXPECT_EQ(L"Control(direct)", DescribeTree(root.get()));
    EXPECT_EQ(L"from 2", value(pm, L"s2", L"three"));
    EXPECT_EQ(L"(none)", value(pm, L"s3", L"four"));
    EXPECT_EQ(1u, log.With("Skin direct.xml: style file style3.xml dropped: with it the skin's documents would hold "
                           "more than 8388608 characters")
                      .size())
        << ::testing::PrintToString(log.Lines());
}

TEST_F(DialogBuilder, ResourceDocumentsIncludeResourcesByNumber)
{
    CPaintManagerUI pm;
    {
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(MAKEINTRESOURCEW(kResMainXml), L"xml", nullptr, &pm));
        EXPECT_EQ(DescribeTree(root.get()), L"VerticalLayout(root)[Control(fromresource),Control(resourcepart),"
                                            L"Control(resourcepart)]");
    }
    {
        // The same document from a file: "1102" names a file, which is not there.
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(L"resmain.xml", nullptr, nullptr, &pm));
        EXPECT_EQ(DescribeTree(root.get()), L"VerticalLayout(root)[Control(fromresource)]");
    }
    CDialogBuilder missing;
    EXPECT_EQ(missing.Create(MAKEINTRESOURCEW(999), L"xml", nullptr, &pm), nullptr);
}

TEST_F(DialogBuilder, ABrokenSkinBuildsNothingAndSaysWhy)
{
    CPaintManagerUI pm;
    for (const wchar_t* source : {L"bad.xml", L"missing.xml", L"<Window><Control></Window>"}) {
        CRecordUI::ClearLog();
        CDialogBuilder builder;
        EXPECT_EQ(builder.Create(source, nullptr, nullptr, &pm), nullptr) << source;
        EXPECT_STRNE(builder.GetDocument()->GetLastErrorMessage(), L"") << source;
    }
    CDialogBuilder empty;
    EXPECT_EQ(empty.Create(L"<!-- nothing -->", nullptr, nullptr, &pm), nullptr);
}

TEST_F(DialogBuilder, WindowLevelDefinitionsReachThePaintManager)
{
    CPaintManagerUI pm;
    CProbeCallback callback;
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(builder.Create(L"main.xml", nullptr, &callback, &pm));
    ASSERT_NE(root, nullptr) << builder.GetDocument()->GetLastErrorMessage();

    // Fonts: appended in order, one at an index, a nameless one ignored;
    // "True" is not "true".
    const struct {
        int index;
        const wchar_t* face;
        int size;
        bool bold;
        bool italic;
    } fonts[] = {{0, L"Tahoma", 13, false, false}, {1, L"Tahoma", 18, true, false},
                 {3, L"Courier New", 11, false, true}, {2, L"Tahoma", 18, true, false},
                 {4, L"Tahoma", 14, false, false}};
    for (const auto& f : fonts) {
        const TUIFontInfo* info = pm.GetFontInfo(f.index);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->sFontName, f.face) << f.index;
        EXPECT_EQ(info->iSize, f.size) << f.index;
        EXPECT_EQ(info->bBold, f.bold) << f.index;
        EXPECT_EQ(info->bItalic, f.italic) << f.index;
    }
    // The bold one is the default font as well (index 2 has none).
    EXPECT_EQ(pm.GetDefaultFontInfo()->sFontName, L"Tahoma");
    EXPECT_EQ(pm.GetDefaultFontInfo()->iSize, 18);

    const TImageInfo* icon = pm.GetImage(L"icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->nWidth, 16);
    EXPECT_EQ(icon->dwMask, 0xFFFF00FFu);

    // The first default list of a name stays.
    EXPECT_STREQ(pm.GetDefaultAttributes(L"ProbeButton"),
                 L"bkcolor=\"#FF00A000\" userdata=\"from the default list\"");

    // Styles from the style file and the element, in the sheet that became current.
    EXPECT_EQ(pm.GetStyleSheetName(), L"light");
    ASSERT_NE(pm.GetStyle(L"warning", L"light"), nullptr);
    ASSERT_NE(pm.GetStyle(L"ok", L"light"), nullptr);

    // Action groups: the broken one is skipped with its property, a property
    // that would not move is skipped, the others take the group's timing
    // unless they set their own.
    EXPECT_EQ(pm.GetActionGroup(L"broken"), nullptr);
    tagTActionGroup* grow = pm.GetActionGroup(L"grow");
    ASSERT_NE(grow, nullptr);
    ASSERT_EQ(grow->aProperties.GetSize(), 2);
    const tagTProperty* width = static_cast<tagTProperty*>(grow->aProperties.GetAt(0));
    const tagTProperty* color = static_cast<tagTProperty*>(grow->aProperties.GetAt(1));
    EXPECT_EQ(width->sName, L"width");
    EXPECT_EQ(width->nInterval, 10);
    EXPECT_EQ(width->nTimer, 100);
    EXPECT_TRUE(width->bLoop);
    EXPECT_EQ(width->nEndValue[0], 110);
    EXPECT_EQ(color->nInterval, 20);
    EXPECT_FALSE(color->bLoop);
    EXPECT_EQ(static_cast<DWORD>(color->nEndValue[0]), 0xFFFFFFFFu);
    tagTActionGroup* press = pm.GetActionGroup(L"press");
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->sMsgType, L"event");
    EXPECT_EQ(press->nEventId, 13);
    ASSERT_EQ(press->aProperties.GetSize(), 1);
    EXPECT_EQ(static_cast<tagTProperty*>(press->aProperties.GetAt(0))->nEndValue[3], 2);

    // Effects styles: the style file comes first, so its "fade" stays.
    EXPECT_EQ(pm.GetEffectsStyle(L"fade"), L"anim='zoom'");
    EXPECT_EQ(pm.GetEffectsStyle(L"slide"), L"anim='left2right' offset='20'");
    EXPECT_EQ(pm.GetEffectsStyle(L"own"), L"anim='zoom+' needtimer='300'");
}

TEST_F(DialogBuilder, StyleSheetsInheritAndTheFirstBecomesCurrentWhenNoneIs)
{
    const wchar_t* xml = L"<Window>"
                         L"<Styles name=\"base\"><Style stylename=\"s\" text=\"base\" tooltip=\"base\"/></Styles>"
                         L"<Styles name=\"derived\" inherit=\"base\"><Style stylename=\"s\" text=\"derived\"/>"
                         L"<Style text=\"no style name\"/></Styles>"
                         L"<Control/></Window>";
    CPaintManagerUI pm;
    std::unique_ptr<CControlUI> root(Build(xml, &pm));
    ASSERT_NE(root, nullptr);
    auto value = [&](const wchar_t* style, const wchar_t* attribute, const wchar_t* sheet) -> std::wstring {
        CUIStringMap* map = pm.GetStyle(style, sheet);
        const CUIString* text = map ? static_cast<const CUIString*>(map->Find(attribute, false)) : nullptr;
        return text ? text->GetData() : L"(none)";
    };
    EXPECT_EQ(value(L"s", L"text", L"derived"), L"derived");
    EXPECT_EQ(value(L"s", L"tooltip", L"derived"), L"base");
    EXPECT_EQ(value(L"s", L"text", L"base"), L"base");
    // None was marked default: one of them became current all the same.
    EXPECT_FALSE(pm.GetStyleSheetName().IsEmpty());

    // "inherit" before "name" copies into the sheet named so far: none.
    CPaintManagerUI early;
    early.AddStyle(L"s", L"text", L"base", L"base");
    std::unique_ptr<CControlUI> copy(Build(L"<Window><Styles inherit=\"base\" name=\"late\"/><Control/></Window>", &early));
    auto earlyValue = [&](const wchar_t* sheet) -> std::wstring {
        CUIStringMap* map = early.GetStyle(L"s", sheet);
        const CUIString* text = map ? static_cast<const CUIString*>(map->Find(L"text", false)) : nullptr;
        return text ? text->GetData() : L"(none)";
    };
    EXPECT_EQ(earlyValue(L""), L"base");
    EXPECT_EQ(earlyValue(L"late"), L"(none)");

    // A nameless sheet marked default changes nothing; a named one does.
    CPaintManagerUI other;
    other.AddStyle(L"x", L"text", L"y", L"chosen");
    ASSERT_TRUE(other.SelectStyleSheet(L"chosen", false));
    std::unique_ptr<CControlUI> again(
        Build(L"<Window><Styles default=\"true\"><Style stylename=\"s\" text=\"t\"/></Styles><Control/></Window>",
              &other));
    EXPECT_EQ(other.GetStyleSheetName(), L"chosen");
    std::unique_ptr<CControlUI> named(
        Build(L"<Window><Styles name=\"picked\" default=\"true\"><Style stylename=\"s\" text=\"t\"/></Styles>"
              L"<Control/></Window>",
              &other));
    EXPECT_EQ(other.GetStyleSheetName(), L"picked");
}

TEST_F(DialogBuilder, WindowAttributesNeedAWindowElementAndAWindow)
{
    const struct {
        const wchar_t* xml;
        SIZE windowSize;
        RECT caption;
        SIZE corner;
    } cases[] = {
        {L"<Window size=\"320,200\" caption=\"1,2,3,40\" roundcorner=\"5,6\"><Control/></Window>", {320, 200},
         {1, 2, 3, 40}, {5, 6}},
        {L"<Window size=\"330;210\" caption=\"0;0;0;30\" roundcorner=\"4\"><Control/></Window>", {330, 210},
         {0, 0, 0, 30}, {4, 0}},
        // Another root element: its attributes are not the window's.
        {L"<Dialog size=\"320,200\" caption=\"1,2,3,40\"><Control/></Dialog>",
         {CTestWindow::kWidth, CTestWindow::kHeight}, {0, 0, 0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        CTestWindow window;
        ASSERT_TRUE(window.Show());
        std::unique_ptr<CControlUI> root(Build(c.xml, &window.pm));
        ASSERT_NE(root, nullptr) << c.xml;
        RECT rc;
        GetWindowRect(window.GetHWND(), &rc);
        EXPECT_EQ(rc.right - rc.left, c.windowSize.cx) << c.xml;
        EXPECT_EQ(rc.bottom - rc.top, c.windowSize.cy) << c.xml;
        EXPECT_EQ(rc.left, static_cast<int>(CTestWindow::kLeft)) << c.xml;
        EXPECT_TRUE(EqualRect(&window.pm.GetCaptionRect(), &c.caption)) << c.xml;
        EXPECT_EQ(window.pm.GetRoundCorner().cx, c.corner.cx) << c.xml;
        EXPECT_EQ(window.pm.GetRoundCorner().cy, c.corner.cy) << c.xml;
    }

    // The rest of the vocabulary.
    CTestWindow window;
    ASSERT_TRUE(window.Show());
    std::unique_ptr<CControlUI> root(
        Build(L"<Window sizebox=\"1,2,3,4\" mininfo=\"50,60\" maxinfo=\"700,800\" showdirty=\"true\" bktrans=\"true\" "
              L"disabledfontcolor=\"#FF000001\" defaultfontcolor=\"FF000002\" linkfontcolor=\"#FF000003\" "
              L"linkhoverfontcolor=\"#FF000004\" selectedcolor=\"#FF000005\"><Control/></Window>",
              &window.pm));
    const RECT sizeBox = {1, 2, 3, 4};
    EXPECT_TRUE(EqualRect(&window.pm.GetSizeBox(), &sizeBox));
    EXPECT_EQ(window.pm.GetMinInfo().cx, 50);
    EXPECT_EQ(window.pm.GetMaxInfo().cy, 800);
    EXPECT_TRUE(window.pm.IsShowUpdateRect());
    EXPECT_TRUE(window.pm.IsBackgroundTransparent());
    EXPECT_EQ(window.pm.GetDefaultDisabledColor(), 0xFF000001u);
    EXPECT_EQ(window.pm.GetDefaultFontColor(), 0xFF000002u);
    EXPECT_EQ(window.pm.GetDefaultLinkFontColor(), 0xFF000003u);
    EXPECT_EQ(window.pm.GetDefaultLinkHoverFontColor(), 0xFF000004u);
    EXPECT_EQ(window.pm.GetDefaultSelectedBkColor(), 0xFF000005u);
}

TEST_F(DialogBuilder, TheSkinBuildsTheSameTreeFromAFolderAndFromAZip)
{
    const std::wstring expected =
        L"VerticalLayout(root)[HorizontalLayout(titlebar)[Control(title),Button(closebtn)],"
        L"HorizontalLayout(buttons)[Button(ok),Button(cancel)],Container(part),Container(part),Control(rest)]";
    for (bool zip : {false, true}) {
        CPaintManagerUI::SetResourceZip(zip ? L"skin.zip" : nullptr);
        CPaintManagerUI pm;
        CProbeCallback callback;
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(L"main.xml", nullptr, &callback, &pm));
        EXPECT_EQ(DescribeTree(root.get()), expected) << (zip ? "zip" : "folder");
        // Default list, then the element's style, the style of its name, the
        // style it picks, and its own attributes.
        const struct {
            const wchar_t* name;
            DWORD bkcolor;
            const wchar_t* userdata;
            const wchar_t* tooltip;
        } settings[] = {
            {L"ok", 0xFF0000C0, L"from the style of its element", L"from the style of its name"},
            {L"cancel", 0xFFC00000, L"from the style of its element", L""},
            {L"closebtn", 0xFFE04040, L"from the style of its element", L""},
        };
        for (const auto& c : settings) {
            CControlUI* control = FindByName(root.get(), c.name);
            ASSERT_NE(control, nullptr) << c.name;
            EXPECT_EQ(control->GetBkColor(), c.bkcolor) << c.name;
            EXPECT_STREQ(Text(control->GetAttribute(L"userdata")), c.userdata) << c.name;
            EXPECT_STREQ(Text(control->GetAttribute(L"tooltip")), c.tooltip) << c.name;
        }
        EXPECT_EQ(FindByName(root.get(), L"title")->GetBkImage(), L"bk.png");
        EXPECT_EQ(FindByName(root.get(), L"buttons")->GetFixedHeight(), 50);
        ASSERT_NE(pm.GetImage(L"icon.png"), nullptr);
        EXPECT_EQ(pm.GetEffectsStyle(L"slide"), L"anim='left2right' offset='20'");
    }
    CPaintManagerUI::SetResourceZip(nullptr);
}

// The text control in a real window: its single-line and wrapped styles,
// its links under the real mouse ("link" with the link's index, the hand
// cursor, the hovered link), the eight-link limit, and a "link" handler
// that destroys the control.
#include "ControlTestSupport.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include "Controls/TextUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

class CQuarantinedText : public CTextUI {
public:
    static void* operator new(size_t n) { return CQuarantineHeap::Allocate(n); }
    static void operator delete(void* p, size_t n) { CQuarantineHeap::Free(p, n); }
};

// Ten links in one line; only eight of them can be clicked.
const wchar_t kTenLinks[] = L"{a l0}A{/a} {a l1}B{/a} {a l2}C{/a} {a l3}D{/a} {a l4}E{/a} {a l5}F{/a} {a l6}G{/a} "
                            L"{a l7}H{/a} {a l8}WWWW{/a} {a l9}WWWW{/a}";

class TextWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.pm.SetDefaultFont(L"DejaVu Sans", 16, false, false, false);
        root = new CContainerUI;
        root->SetAttribute(L"bkcolor", L"#FFFFFFFF");
        root->SetDelayedDestroy(false);
    }
    template <class T = CTextUI>
    T* Add(const wchar_t* name, const wchar_t* pos, const std::wstring& attributes, const wchar_t* text)
    {
        T* control = new T;
        control->SetName(name);
        control->SetAttribute(L"float", L"true");
        control->SetAttribute(L"pos", pos);
        control->ApplyAttributeList(attributes.c_str());
        control->SetText(text);
        root->Add(control);
        return control;
    }
    POINT LinkCentre(CTextUI* text, int i)
    {
        const RECT& rc = text->GetLinkRect(i);
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    void ClickLink(CTextUI* text, int i)
    {
        const POINT pt = LinkCentre(text, i);
        MouseClick(window.GetHWND(), pt.x, pt.y);
    }
    void MoveAway() { MouseMove(window.GetHWND(), 390, 290); }
    // "wParam:sender" of each "link" notification, in order.
    std::vector<std::wstring> Links() const
    {
        std::vector<std::wstring> out;
        for (const auto& n : window.notes)
            if (n.type == L"link") out.push_back(std::to_wstring(n.wParam) + L":" + n.sender);
        return out;
    }

    CHookedWindow window;
    CContainerUI* root = nullptr;
};

// Dark pixels in a band of rows of the window.
int DarkInRows(CTestWindow& window, int x0, int x1, int y0, int y1)
{
    const std::unique_ptr<CMemoryCanvas> shot = CaptureClient(window.GetHWND());
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const DWORD c = shot->Rgb(x, y);
            if (((c >> 16) & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && (c & 0xFF) < 100) ++n;
        }
    return n;
}

} // namespace

TEST(TextTest, StyleAttributesAndInterfaces)
{
    CTextUI text;
    EXPECT_STREQ(L"TextUI", text.GetClass());
    EXPECT_EQ(&text, text.GetInterface(L"Text"));
    EXPECT_EQ(&text, text.GetInterface(L"Label"));
    EXPECT_EQ(nullptr, text.GetInterface(L"Button"));
    EXPECT_EQ(static_cast<UINT>(DT_WORDBREAK | DT_SINGLELINE), text.GetTextStyle() & (DT_WORDBREAK | DT_SINGLELINE));
    EXPECT_EQ(2, text.GetTextPadding().left);
    EXPECT_EQ(2, text.GetTextPadding().right);
    EXPECT_EQ(0, text.GetTextPadding().top);
    EXPECT_EQ(0u, text.GetControlFlags()) << "no links before a paint";

    // Only "true" makes the text wrap; the label's vocabulary still applies.
    const struct {
        const wchar_t* value;
        bool single;
    } cases[] = {{L"false", true}, {L"yes", true}, {L"", true}, {L"true", false}};
    for (const auto& c : cases) {
        CTextUI t;
        t.SetAttribute(L"multiline", c.value);
        EXPECT_EQ(c.single, (t.GetTextStyle() & DT_SINGLELINE) != 0) << c.value;
        EXPECT_NE(0u, t.GetTextStyle() & DT_WORDBREAK) << c.value;
    }
    text.ApplyAttributeList(L"align=\"right\" textcolor=\"#FF112233\"");
    EXPECT_NE(0u, text.GetTextStyle() & DT_RIGHT);
    EXPECT_EQ(0xFF112233u, text.GetTextColor());
}

TEST_F(TextWindowTest, WrappedTextIsMeasuredAndPaintedOnSeveralLines)
{
    const wchar_t* words = L"several words that cannot stand on a single line of this width";
    CTextUI* single = Add(L"single", L"10,10,190,150", L"textcolor=\"#FF000000\"", words);
    CTextUI* multi = Add(L"multi", L"210,10,390,150", L"textcolor=\"#FF000000\" multiline=\"true\"", words);
    MoveAway();
    ASSERT_TRUE(window.Open(root));

    // Measured without the fixed height the position gave.
    EXPECT_EQ(140, multi->EstimateSize(SIZE{180, 140}).cy);
    single->SetFixedHeight(0);
    multi->SetFixedHeight(0);
    const SIZE one = single->EstimateSize(SIZE{180, 140});
    const SIZE many = multi->EstimateSize(SIZE{180, 140});
    EXPECT_LE(one.cy, 24) << "one line of a 16 pixel font";
    EXPECT_GE(many.cy, 3 * one.cy) << "at least three lines";
    EXPECT_LE(many.cx, 180);

    // The single line is centred vertically; the wrapped text starts at the
    // top and goes on below the first line.
    EXPECT_EQ(0, DarkInRows(window, 10, 190, 10, 60));
    EXPECT_GT(DarkInRows(window, 10, 190, 70, 90), 10);
    EXPECT_GT(DarkInRows(window, 210, 390, 10, 28), 10);
    EXPECT_GT(DarkInRows(window, 210, 390, 40, 80), 10);
    SaveScreenshot(window.GetHWND(), L"text_wrapped.png");
}

TEST_F(TextWindowTest, LinksAnswerTheRealMouse)
{
    CTextUI* text = Add(L"links", L"10,10,390,60", L"textcolor=\"#FF000000\" showhtml=\"true\" align=\"left\"", kTenLinks);
    CTextUI* plain = Add(L"plain", L"10,100,390,150", L"textcolor=\"#FF000000\"", L"{a x}no link{/a}");
    MoveAway();
    ASSERT_TRUE(window.Open(root));

    // Never more links than the control keeps.
    ASSERT_EQ(CTextUI::kMaxLinks, text->GetLinkCount());
    EXPECT_EQ(std::wstring(L"l7"), text->GetLinkText(7).GetData());
    EXPECT_EQ(static_cast<UINT>(UIFLAG_SETCURSOR), text->GetControlFlags());
    EXPECT_EQ(0, plain->GetLinkCount()) << "tags of a text without show-markup are plain text";
    EXPECT_EQ(0u, plain->GetControlFlags());

    // Hovering: the hand over a link, the hovered index follows the mouse.
    const POINT over = LinkCentre(text, 2);
    MouseMove(window.GetHWND(), over.x, over.y);
    EXPECT_EQ(2, text->GetHoverLink());
    EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), GetCursor());
    const POINT between = {(text->GetLinkRect(2).right + text->GetLinkRect(3).left) / 2, over.y};
    MouseMove(window.GetHWND(), between.x, between.y);
    EXPECT_EQ(-1, text->GetHoverLink());
    EXPECT_NE(LoadCursorW(nullptr, IDC_HAND), GetCursor());
    MouseMove(window.GetHWND(), over.x, over.y);
    EXPECT_EQ(2, text->GetHoverLink());
    MoveAway();
    EXPECT_EQ(-1, text->GetHoverLink()) << "leaving the control forgets the hovered link";

    // Clicks on links report their index; between links, past the eighth
    // link and on the plain text nothing is reported.
    ClickLink(text, 2);
    ClickLink(text, 0);
    ClickLink(text, 7);
    MouseClick(window.GetHWND(), between.x, between.y);
    const POINT ninth = {text->GetLinkRect(7).right + 16, over.y};
    MouseClick(window.GetHWND(), ninth.x, ninth.y);
    MouseClick(window.GetHWND(), 370, 35);
    MouseClick(window.GetHWND(), 60, 125);
    EXPECT_EQ((std::vector<std::wstring>{L"2:links", L"0:links", L"7:links"}), Links());
    SaveScreenshot(window.GetHWND(), L"text_links.png");

    // Disabled, or not taking the mouse: no link answers.
    text->SetEnabled(false);
    PumpFor(30);
    EXPECT_EQ(0u, text->GetControlFlags());
    ClickLink(text, 1);
    text->SetEnabled(true);
    text->SetMouseEnabled(false);
    PumpFor(30);
    ClickLink(text, 1);
    EXPECT_EQ(3u, Links().size());
    text->SetMouseEnabled(true);

    // An empty text has no links left to click.
    const POINT first = LinkCentre(text, 0);
    text->SetText(L"");
    PumpUntil([&] { return text->GetLinkCount() == 0; }, 2000);
    EXPECT_EQ(0, text->GetLinkCount());
    EXPECT_EQ(0u, text->GetControlFlags());
    MouseClick(window.GetHWND(), first.x, first.y);
    EXPECT_EQ(3u, Links().size());
    MoveAway();
}

TEST_F(TextWindowTest, LinkHandlerMayDestroyTheText)
{
    CQuarantineHeap::Empty();
    CQuarantinedText* victim =
        Add<CQuarantinedText>(L"victim", L"10,10,390,60", L"showhtml=\"true\" align=\"left\"", L"{a go}go there{/a}");
    window.hook = [&](TNotifyMsg& msg) {
        if (msg.sType == L"link") root->Remove(msg.pSender);
    };
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    ASSERT_EQ(1, victim->GetLinkCount());
    ClickLink(victim, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"0:victim"}), Links());
    EXPECT_EQ(0, root->GetCount());
    EXPECT_EQ(1, CQuarantineHeap::FreedCount());
    EXPECT_TRUE(CQuarantineHeap::Untouched());
    MouseMove(window.GetHWND(), 100, 30);
    PumpFor(30);
    CQuarantineHeap::Empty();
}

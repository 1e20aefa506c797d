// The progress bar painted into memory (the filled part, stretched or cut,
// the range put in order by the paint) and the slider in a real window under
// real mouse input: thumb images by state, clicks on the rail, drags, the
// wheel, "valuechanged" only for a changed value inside the range, and
// handlers that destroy the slider.
#include "ControlTestSupport.h"
#include "ImageFixtures.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include "Controls/SliderUI.h"
#include "Core/DialogBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// Gives left, top, right, bottom as one text, so a failed comparison prints both rectangles in
// full.
std::string Str(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

// Each unit is cut to one char, which keeps ASCII intact and nothing else. That is enough for
// attribute lists and dest/source texts, and it lets gtest print them.
std::string Narrow(const CUIString& text)
{
    std::string out;
    for (const wchar_t* p = text.GetData(); *p; ++p) out += static_cast<char>(*p);
    return out;
}

// The quotes keep a path with spaces together as one file name; unquoted, the name would end at
// the first space.
std::wstring Quoted(const std::wstring& path) { return L"file='" + path + L"'"; }

// 100 x 20 pixels, column x in red x * 2: which part of the image lands
// where shows whether it was stretched or cut.
std::string ColumnRamp()
{
    std::vector<TRgba> pixels;
    // Rows outside, columns inside: the pixels are listed row by row from the top. The largest red
    // is 99 * 2 = 198, so the cast to a byte loses nothing.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) pixels.push_back(TRgba{static_cast<uint8_t>(x * 2), 0, 0, 255});
    return MakePng(100, 20, pixels);
}

// Each test gets its own folder, canvas and bar. The bar is declared after the paint manager it
// points to, so it is destroyed first.
class ProgressPaintTest : public testing::Test {
protected:
    void SetUp() override
    {
        ramp = folder.At(L"ramp.png");
        // A failed write ends the set-up and gtest skips the test body, so no test goes on to
        // paint without its image.
        ASSERT_TRUE(WriteBytes(ramp, ColumnRamp()));
        progress.SetManager(&pm, nullptr, false);
        progress.SetAttribute(L"foreimage", Quoted(ramp).c_str());
    }
    // Rgb gives 0xRRGGBB with nothing above the red byte, so the shift alone leaves red.
    int Red(int x, int y) const { return static_cast<int>(canvas.Rgb(x, y) >> 16); }
    void Paint(const RECT& rc)
    {
        // White marks what the bar did not paint, and clearing wipes the previous paint when a
        // test paints twice.
        canvas.Clear(0xFFFFFFFF);
        progress.SetPos(rc);
        progress.DoPaint(canvas.Dc(), RECT{0, 0, 200, 100});
    }

    ScratchFolder folder{"progresspaint"};
    std::wstring ramp;
    CPaintManagerUI pm;
    CMemoryCanvas canvas{200, 100};
    CProgressUI progress;
};

} // namespace

TEST_F(ProgressPaintTest, TheForeImageCoversTheFilledPart)
{
    progress.SetAttribute(L"value", L"50");
    Paint(RECT{10, 10, 110, 30});
    // The placement is relative to the bar, not to the canvas: the bar starts at x 10, so 0..50
    // here is 10..60 on the canvas.
    EXPECT_EQ("dest='0,0,50,20'", Narrow(progress.GetForeImageModify()));
    // Stretched: the whole ramp over 50 pixels, column 40 shows image
    // column 80; nothing right of the filled part.
    EXPECT_NEAR(160, Red(50, 20), 4);
    // Canvas x 60 is the first column after the filled part, so one pixel too many would show
    // here.
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(60, 20));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(100, 20));

    // Cut: the left half of the image as it is.
    progress.SetAttribute(L"isstretchfore", L"false");
    // The new attribute shows in the placement text and the pixels only after another paint.
    Paint(RECT{10, 10, 110, 30});
    EXPECT_EQ("dest='0,0,50,20' source='0,0,50,20'", Narrow(progress.GetForeImageModify()));
    // Canvas x 50 is column 40 of the bar. Uncut and unscaled it shows image column 40, red 80,
    // where the stretched image gave 160.
    EXPECT_NEAR(80, Red(50, 20), 4);
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(60, 20));
}

TEST_F(ProgressPaintTest, ThePaintPutsTheRangeInOrder)
{
    // The four numbers after the attributes are the bar's rectangle; min, max and value are what
    // the getters return after the paint, not what was set. An empty range 0..0 becomes 0..1, and
    // a value outside the range moves to the nearer limit.
    const struct {
        const wchar_t* attributes;
        RECT rc;
        int min, max, value;
        const char* placement;
    } cases[] = {
        {L"min=\"0\" max=\"0\" value=\"0\"", {0, 0, 100, 20}, 0, 1, 0, "dest='0,0,0,20'"},
        {L"min=\"0\" max=\"100\" value=\"150\"", {0, 0, 100, 20}, 0, 100, 100, "dest='0,0,100,20'"},
        {L"min=\"10\" max=\"20\" value=\"-5\"", {0, 0, 100, 20}, 10, 20, 10, "dest='0,0,0,20'"},
        // Vertical bars fill from the bottom; at the minimum nothing is left.
        {L"hor=\"false\" min=\"0\" max=\"100\" value=\"0\"", {0, 0, 20, 80}, 0, 100, 0, "dest='0,80,20,80'"},
        {L"hor=\"false\" min=\"0\" max=\"100\" value=\"25\"", {0, 0, 20, 80}, 0, 100, 25, "dest='0,60,20,80'"},
        // A range wider than an int can hold: no overflow.
        {L"min=\"-2000000000\" max=\"2000000000\" value=\"1000000000\"", {0, 0, 100, 20}, -2000000000, 2000000000,
         1000000000, "dest='0,0,75,20'"},
    };
    for (const auto& c : cases) {
        // A new bar for each case, so no attribute of one case carries over to the next.
        CProgressUI bar;
        bar.SetManager(&pm, nullptr, false);
        bar.ApplyAttributeList(c.attributes);
        bar.SetForeImage(Quoted(ramp).c_str());
        bar.SetPos(c.rc);
        // The paint comes before the getters are read, because it is the paint that corrects range
        // and value and works out the placement.
        bar.DoPaint(canvas.Dc(), c.rc);
        EXPECT_EQ(c.min, bar.GetMinValue()) << Narrow(CUIString(c.attributes));
        EXPECT_EQ(c.max, bar.GetMaxValue()) << Narrow(CUIString(c.attributes));
        EXPECT_EQ(c.value, bar.GetValue()) << Narrow(CUIString(c.attributes));
        // Vertical at 25 of 100: 80 * 25 / 100 = 20 pixels are filled, so the top edge is 80 - 20
        // = 60. In the wide range the value lies 3000000000 above the minimum of a span of
        // 4000000000, neither of which fits an int; three quarters of 100 pixels is 75.
        EXPECT_EQ(c.placement, Narrow(bar.GetForeImageModify())) << Narrow(CUIString(c.attributes));
    }
}

TEST_F(ProgressPaintTest, AForeImageThatCannotBeDrawnIsDropped)
{
    progress.SetForeImage(Quoted(folder.At(L"missing.png")).c_str());
    progress.SetAttribute(L"value", L"50");
    Paint(RECT{10, 10, 110, 30});
    EXPECT_TRUE(progress.GetForeImage().IsEmpty());
    // x 20 lies inside the part that value 50 would fill, so white means that nothing was drawn,
    // not that the bar was short.
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(20, 20));
}

TEST(SliderThumbTest, ThumbRectangles)
{
    // The thumb travels over the track less its own length: with 100 pixels and a thumb of 10 that
    // is 90, so value 50 puts its left edge at 45. A thumb of 20 x 8 gives (100 - 20) / 2 = 40
    // across and (20 - 8) / 2 = 6 down. Vertical sliders have the minimum at the bottom.
    const struct {
        const wchar_t* attributes;
        RECT item;
        const char* thumb;
    } cases[] = {
        {L"value=\"50\"", {0, 0, 100, 20}, "45,5,55,15"},
        {L"value=\"0\"", {0, 0, 100, 20}, "0,5,10,15"},
        {L"value=\"100\"", {0, 0, 100, 20}, "90,5,100,15"},
        {L"value=\"50\" thumbsize=\"20,8\"", {0, 0, 100, 20}, "40,6,60,14"},
        {L"hor=\"false\" value=\"0\"", {0, 0, 20, 100}, "5,90,15,100"},
        {L"hor=\"false\" value=\"100\"", {0, 0, 20, 100}, "5,0,15,10"},
        // Before any paint: an empty range keeps the thumb at the minimum
        // end, a value outside the range keeps it on the track.
        {L"min=\"5\" max=\"5\" value=\"5\"", {0, 0, 100, 20}, "0,5,10,15"},
        {L"min=\"5\" max=\"1\" value=\"3\"", {0, 0, 100, 20}, "0,5,10,15"},
        {L"value=\"150\"", {0, 0, 100, 20}, "90,5,100,15"},
        {L"min=\"-2000000000\" max=\"2000000000\" value=\"0\"", {0, 0, 100, 20}, "45,5,55,15"},
    };
    for (const auto& c : cases) {
        // Neither manager nor window is set: the thumb rectangle follows from attributes and
        // position alone.
        CSliderUI slider;
        slider.ApplyAttributeList(c.attributes);
        slider.SetPos(c.item);
        EXPECT_EQ(c.thumb, Str(slider.GetThumbRect())) << Narrow(CUIString(c.attributes));
    }
}

TEST(SliderThumbTest, InterfacesAndFlags)
{
    CSliderUI slider;
    EXPECT_EQ(&slider, slider.GetInterface(L"Slider"));
    // A slider also answers to the names of the kinds it builds on; the plain progress bar below
    // must not answer to "Slider".
    EXPECT_EQ(&slider, slider.GetInterface(L"Progress"));
    EXPECT_EQ(&slider, slider.GetInterface(L"Label"));
    EXPECT_EQ(nullptr, slider.GetInterface(L"Button"));
    EXPECT_EQ(UIFLAG_SETCURSOR, slider.GetControlFlags());
    slider.SetEnabled(false);
    // A disabled slider no longer asks to set the cursor.
    EXPECT_EQ(0u, slider.GetControlFlags());
    CProgressUI progress;
    EXPECT_EQ(nullptr, progress.GetInterface(L"Slider"));
    EXPECT_EQ(12, progress.GetFixedHeight());
}

namespace {

// The three thumb colours and the background all differ, so one pixel tells which image was drawn.
const COLORREF kThumb = RGB(0, 0, 200);
const COLORREF kThumbHot = RGB(0, 180, 0);
const COLORREF kThumbPushed = RGB(200, 0, 0);
const COLORREF kBack = RGB(255, 255, 255);
const std::vector<std::wstring> kValueTypes = {L"valuechanged"};

// A slider on the quarantine heap: writes into it after its end are seen.
class CQuarantinedSlider : public CSliderUI {
public:
    // Only this class takes its memory from the quarantine heap, so in these tests the heap's
    // count of freed blocks is a count of destroyed sliders.
    static void* operator new(size_t n) { return CQuarantineHeap::Allocate(n); }
    static void operator delete(void* p, size_t n) { CQuarantineHeap::Free(p, n); }
};

//  The slider runs from x 50 to 150 at y 100..120, range 0..100, thumb
//  10 x 10, value 50: the thumb spans 95..105.
class SliderWindowTest : public testing::Test {
protected:
    // Builds the tree without opening the window, so a test can still replace the tree before Open
    // hands it over.
    void SetUp() override
    {
        root = new CContainerUI;
        root->SetAttribute(L"bkcolor", L"#FFFFFFFF");
        slider = Make(new CSliderUI);
        window.hook = [this](TNotifyMsg& msg) {
            // Notes the value as it is while the handler runs, so the tests see both how often a
            // change was reported and with which value. It reads the fixture's slider, which must
            // still be alive then.
            if (msg.sType == L"valuechanged") reported.push_back(slider->GetValue());
        };
        // Parks the real pointer to the right of the window, so that no slider starts out hot.
        SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
    }
    // Returns the type it was given, so the quarantined slider gets the same set-up as the plain
    // one. It adds to whatever `root` points to at the time, which must be set first.
    template <class T>
    T* Make(T* s)
    {
        s->SetName(L"slider");
        s->ApplyAttributeList((L"float=\"true\" pos=\"50,100,150,120\" value=\"50\" thumbimage=\"" +
                               Quoted(WriteSolidPng(folder, L"thumb.png", kThumb)) + L"\" thumbhotimage=\"" +
                               Quoted(WriteSolidPng(folder, L"hot.png", kThumbHot)) + L"\" thumbpushedimage=\"" +
                               Quoted(WriteSolidPng(folder, L"pushed.png", kThumbPushed)) + L"\"")
                                  .c_str());
        root->Add(s);
        return s;
    }
    void Open() { ASSERT_TRUE(window.Open(root)); }
    HWND Wnd() { return window.GetHWND(); }
    // Pumps messages first so that pending paints reach the window, then samples the centre of the
    // thumb where it is now, not where it started.
    COLORREF ThumbPixel()
    {
        PumpFor(30);
        const RECT t = slider->GetThumbRect();
        return window.PixelAt((t.left + t.right) / 2, (t.top + t.bottom) / 2);
    }

    ScratchFolder folder{"slider"};
    CHookedWindow window;
    CContainerUI* root = nullptr;
    CSliderUI* slider = nullptr;
    std::vector<int> reported;
};

} // namespace

TEST_F(SliderWindowTest, ThumbImagesFollowTheMouse)
{
    Open();
    EXPECT_EQ(kThumb, ThumbPixel());
    EXPECT_EQ(kBack, window.PixelAt(60, 110)) << "no fore image, no background";
    // x 70 is on the slider but left of the thumb at 95..105.
    MouseMove(Wnd(), 70, 110);
    EXPECT_EQ(kThumbHot, ThumbPixel()) << "hot anywhere over the slider";
    MouseDown(Wnd(), 100, 110);
    EXPECT_EQ(kThumbPushed, ThumbPixel()) << "pressed on the thumb";
    // The release works out the value under the pointer: (100 - 50 - 5) of 90 pixels is one half,
    // 50 again, hence no report.
    MouseUp(Wnd(), 100, 110);
    EXPECT_EQ(kThumbHot, ThumbPixel());
    MouseMove(Wnd(), 300, 250);
    EXPECT_EQ(kThumb, ThumbPixel());
    SaveScreenshot(Wnd(), L"slider_window.png");
    EXPECT_TRUE(reported.empty()) << "a release where the value already was reports nothing";
}

TEST_F(SliderWindowTest, ReleasesDragsAndTheWheelReportChangedValuesInRange)
{
    Open();
    // A press on the rail moves nothing; the release sets the value there.
    MouseDown(Wnd(), 78, 110);
    EXPECT_EQ(50, slider->GetValue());
    MouseUp(Wnd(), 78, 110);
    // The pointer is taken as the middle of the thumb: 78 - 50 - 5 = 23 of 90 pixels is 25.5, cut
    // to 25.
    EXPECT_EQ(std::vector<int>{25}, reported);
    // The thumb is placed again from the value: 25 of 100 over 90 pixels is 22.5, cut to 22, so it
    // starts at 72 and not at the 73 under the pointer.
    EXPECT_EQ("72,105,82,115", Str(slider->GetThumbRect()));
    EXPECT_EQ(kThumbHot, ThumbPixel());
    // Releases at the ends give the limits.
    MouseClick(Wnd(), 148, 110);
    // Half a thumb left of x 52 is 47, before the rail begins, so the value stops at 0. In the
    // same way 148 lies past the end of the travel and gives 100.
    MouseClick(Wnd(), 52, 110);
    EXPECT_EQ((std::vector<int>{25, 100, 0}), reported);

    // A drag moves the thumb with the pointer and reports once, at the end.
    reported.clear();
    // The value is 0 by now and the thumb spans 50..60, so this press takes hold of the thumb and
    // starts a drag.
    MouseDown(Wnd(), 55, 110);
    MouseMove(Wnd(), 90, 110);
    MouseMove(Wnd(), 109, 110);
    // 109 - 50 - 5 = 54 of 90 pixels is 60. The value already follows the pointer during the drag,
    // though nothing is reported yet.
    EXPECT_EQ(60, slider->GetValue());
    EXPECT_EQ(kThumbPushed, ThumbPixel());
    EXPECT_TRUE(reported.empty());
    MouseUp(Wnd(), 109, 110);
    EXPECT_EQ(std::vector<int>{60}, reported);
    // A drag that comes back where it started reports nothing.
    MouseDown(Wnd(), 109, 110);
    MouseMove(Wnd(), 80, 110);
    // The thumb for 60 spans 104..114, so the press was at its centre and this release gives 60
    // again, whatever the value was on the way.
    MouseUp(Wnd(), 109, 110);
    EXPECT_EQ(std::vector<int>{60}, reported);

    // The wheel: away from the user adds the step, toward subtracts it;
    // never past the range, and nothing is reported at a limit.
    reported.clear();
    slider->SetAttribute(L"step", L"30");
    MouseWheel(Wnd(), 100, 110, 1);
    MouseWheel(Wnd(), 100, 110, 1);
    MouseWheel(Wnd(), 100, 110, 1);
    // From 60 the first notch gives 90, the second would give 120 and stops at 100, and the third
    // changes nothing and stays silent.
    EXPECT_EQ((std::vector<int>{90, 100}), reported);
    MouseWheel(Wnd(), 100, 110, -1);
    EXPECT_EQ((std::vector<int>{90, 100, 70}), reported);
    for (const std::wstring& n : window.Notes(kValueTypes)) EXPECT_EQ(L"valuechanged:slider", n);
}

TEST_F(SliderWindowTest, ADisabledSliderNeitherMovesNorReports)
{
    Open();
    slider->SetEnabled(false);
    // On an enabled slider this click would give 94, so an unchanged 50 means the click was
    // ignored.
    MouseClick(Wnd(), 140, 110);
    MouseWheel(Wnd(), 100, 110, 1);
    MouseMove(Wnd(), 100, 110);
    EXPECT_EQ(50, slider->GetValue());
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(kThumb, ThumbPixel());
    // No state bit is left over from the click or from the pointer resting on the slider.
    EXPECT_EQ(0u, slider->GetButtonState());
}

TEST_F(SliderWindowTest, AValueHandlerMayDestroyTheSlider)
{
    // The fixture's own tree is not used here.
    delete root;
    root = nullptr;
    // A release and a wheel notch each get a round with a new window, tree and slider.
    for (const bool wheel : {false, true}) {
        // Sets the counters to zero, so the counts below belong to this round alone.
        CQuarantineHeap::Empty();
        CHookedWindow w;
        CContainerUI* r = new CContainerUI;
        r->SetDelayedDestroy(false); // destroyed inside the handler, not later
        // Make adds the slider to `root`, so the new tree has to be in place before the call.
        root = r;
        CQuarantinedSlider* victim = Make(new CQuarantinedSlider);
        int heard = 0;
        w.hook = [&](TNotifyMsg& msg) {
            if (msg.sType != L"valuechanged") return;
            ++heard;
            // Destroys the slider while its own mouse handling is still on the call stack;
            // whatever that code touches in the slider afterwards faults.
            r->Remove(msg.pSender);
        };
        ASSERT_TRUE(w.Open(r));
        (void)victim;
        if (wheel) MouseWheel(w.GetHWND(), 100, 110, 1);
        else MouseClick(w.GetHWND(), 140, 110);
        EXPECT_EQ(1, heard) << wheel;
        EXPECT_EQ(0, r->GetCount());
        // Shows that the slider really was destroyed in the handler; without this the round could
        // pass with the slider still alive.
        EXPECT_EQ(1, CQuarantineHeap::FreedCount()) << wheel;
        // The heap's fault handler ends the process with exit code 3 at the first touch of a freed
        // block, so a touch shows up as an aborted run rather than as a failure on this line.
        EXPECT_TRUE(CQuarantineHeap::Untouched()) << wheel;
        // Moves over the place where the slider was and pumps messages, so that a pointer to it
        // still kept by the window would be used, and fault, now.
        MouseMove(w.GetHWND(), 100, 110);
        PumpFor(30);
    }
    // Leaves the counters at zero for tests that run later in the same process.
    CQuarantineHeap::Empty();
}

namespace {

// Returning the control ends the search with it; null lets the search go on.
CControlUI* CALLBACK ByName(CControlUI* c, void* wanted)
{
    return c->GetName() == static_cast<const wchar_t*>(wanted) ? c : nullptr;
}

CControlUI* Named(CControlUI* root, const wchar_t* name)
{
    // The search passes its argument on as a plain void pointer, so const has to be cast away;
    // ByName only reads the name.
    return root->FindControl(&ByName, const_cast<wchar_t*>(name), UIFIND_ALL);
}

} // namespace

TEST(SkinTagsTest, TheSkinBuildsTheseControlsByTheirTags)
{
    CPaintManagerUI pm;
    CDialogBuilder builder;
    // The tree is never given to a window, so the test owns it. The manager is declared earlier
    // and therefore outlives it.
    std::unique_ptr<CControlUI> root(builder.Create(
        L"<Window><HorizontalLayout>"
        L"<Progress name=\"p\" hor=\"false\" min=\"5\" max=\"50\" value=\"20\" isstretchfore=\"false\" foreimage=\"f.png\"/>"
        L"<Slider name=\"s\" thumbsize=\"20,8\" step=\"7\" value=\"3\" thumbimage=\"t.png\" thumbhotimage=\"h.png\" "
        L"thumbpushedimage=\"d.png\"/>"
        L"<GifLabel name=\"gl\"/><GifButton name=\"gb\"/><GifAnim name=\"ga\"/>"
        L"</HorizontalLayout></Window>",
        nullptr, nullptr, &pm));
    // Stops here on a failed build, since the searches below start from this root.
    ASSERT_NE(nullptr, root);
    auto* progress = static_cast<CProgressUI*>(Named(root.get(), L"p"));
    ASSERT_NE(nullptr, progress);
    // The cast above checks nothing; the class name confirms that the tag built the expected kind
    // of control.
    EXPECT_STREQ(L"ProgressUI", progress->GetClass());
    EXPECT_FALSE(progress->IsHorizontal());
    EXPECT_FALSE(progress->IsStretchForeImage());
    EXPECT_EQ(5, progress->GetMinValue());
    EXPECT_EQ(50, progress->GetMaxValue());
    EXPECT_EQ(20, progress->GetValue());
    // None of the images named in the skin has to exist: nothing is painted here, only the
    // attribute texts are read back.
    EXPECT_STREQ(L"f.png", progress->GetForeImage().GetData());
    auto* slider = static_cast<CSliderUI*>(Named(root.get(), L"s"));
    ASSERT_NE(nullptr, slider);
    EXPECT_STREQ(L"SliderUI", slider->GetClass());
    EXPECT_EQ(20, slider->GetThumbSize().cx);
    EXPECT_EQ(8, slider->GetThumbSize().cy);
    EXPECT_EQ(7, slider->GetChangeStep());
    EXPECT_EQ(3, slider->GetValue());
    EXPECT_STREQ(L"t.png", slider->GetThumbImage().GetData());
    EXPECT_STREQ(L"h.png", slider->GetThumbHotImage().GetData());
    EXPECT_STREQ(L"d.png", slider->GetThumbPushedImage().GetData());
    // The gif controls have no attributes here but their names, so the class name is all that is
    // compared.
    const struct {
        const wchar_t* name;
        const wchar_t* cls;
    } gifs[] = {{L"gl", L"GifLabelUI"}, {L"gb", L"GifButtonUI"}, {L"ga", L"GifAnimUI"}};
    for (const auto& g : gifs) {
        CControlUI* c = Named(root.get(), g.name);
        ASSERT_NE(nullptr, c);
        EXPECT_STREQ(g.cls, c->GetClass());
    }
}

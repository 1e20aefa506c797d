// The chart view: its value range and ticks, and the bars, axes and legend
// it paints in a real window.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LogLines.h"
#include "Controls/ChartViewUI.h"
#include "Core/ContainerUI.h"
#include "Core/DialogBuilder.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"
#include "TestSupport.h"
#include "WindowScreenshot.h"

using namespace SkinUI;

namespace {

TEST(ChartViewModel, ValueRangesAndTicks)
{
    const struct {
        int min, max, step;
        int minimum, maximum, storedStep;
        std::vector<int> ticks;
    } cases[] = {
        // A fresh chart: 0..5 in steps of 1.
        {0, 5, 1, 0, 5, 1, {0, 1, 2, 3, 4, 0, 5}},
        {-10, 20, 5, -10, 20, 5, {0, 5, 10, 15, -5, -10, 20}},
        // Step 0: the step becomes a fifth of the range and no ticks remain.
        {0, 5, 0, 0, 5, 1, {}},
        // The range never narrows below the base range.
        {2, 3, 1, 0, 5, 1, {0, 1, 2, 2, 3}},
    };
    for (const auto& c : cases) {
        CChartViewUI chart;
        chart.SetValueRange(c.min, c.max, c.step);
        const TChartModel& m = chart.GetModel();
        EXPECT_EQ(m.nMinimum, c.minimum) << c.min << ".." << c.max;
        EXPECT_EQ(m.nMaximum, c.maximum) << c.min << ".." << c.max;
        EXPECT_EQ(m.nTickStep, c.storedStep) << c.min << ".." << c.max;
        EXPECT_EQ(m.ticks, c.ticks) << c.min << ".." << c.max;
    }
}

TEST(ChartViewModel, ANegativeStepEnds)
{
    CChartViewUI chart;
    chart.SetValueRange(-4, 4, -2);
    EXPECT_EQ(chart.GetModel().ticks, (std::vector<int>{0, 2, -2, -4, 4}));
}

// Ranges at the ends of int, and ranges whose step would make an absurd
// number of ticks: each call returns at once; the ticks never wrap past
// either end; too many ticks keep only 0 and the ends, and the log says so.
TEST(ChartViewModel, HugeRangesEndAtOnceWithoutWrapping)
{
    const int kHalf = 1 << 30;
    const struct {
        int min, max, step;
        std::vector<int> ticks;
        bool logged;
    } cases[] = {
        {0, INT_MAX, kHalf, {0, kHalf, 0, INT_MAX}, false},
        {INT_MIN, INT_MAX, kHalf, {0, kHalf, -kHalf, INT_MIN, INT_MAX}, false},
        {INT_MIN, 0, INT_MIN, {0, INT_MIN, 0}, false},
        {0, INT_MAX, 1, {0, 0, INT_MAX}, true},
        {INT_MIN, INT_MAX, -7, {0, INT_MIN, INT_MAX}, true},
        // As many ticks as the limit allows are all kept.
        {-1001, 1001, 2, {}, false},
    };
    for (const auto& c : cases) {
        LogWatch log;
        std::vector<int> ticks;
        auto done = std::async(std::launch::async, [&] {
            CChartViewUI chart;
            chart.SetValueRange(c.min, c.max, c.step);
            ticks = chart.GetModel().ticks;
        });
        if (done.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
            ADD_FAILURE() << c.min << ".." << c.max << " by " << c.step << " did not return within a second";
            // The call runs on with no end; nothing else can be tested.
            fflush(stdout);
            std::_Exit(1);
        }
        if (c.ticks.empty()) {
            EXPECT_EQ(ticks.size(), static_cast<size_t>(CChartViewUI::kMaxTicks) + 3);
        } else {
            EXPECT_EQ(ticks, c.ticks) << c.min << ".." << c.max << " by " << c.step;
        }
        const std::vector<std::string> lines = log.With("only 0 and the ends are kept");
        EXPECT_EQ(lines.size(), c.logged ? 1u : 0u) << c.min << ".." << c.max << " by " << c.step;
        if (!lines.empty()) {
            EXPECT_EQ(lines[0].find("WARN "), 0u) << lines[0];
        }
    }
}

class ChartView : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDialogBuilder builder;
        root = builder.Create(L"<Window><VerticalLayout bkcolor=\"#FFFFFFFF\">"
                              L"<ChartView name=\"chart\" bkcolor=\"#FFF8F8F8\"/>"
                              L"</VerticalLayout></Window>",
                              nullptr, nullptr, &window.pm);
        ASSERT_NE(root, nullptr);
        chart = static_cast<CChartViewUI*>(static_cast<CContainerUI*>(root)->GetItemAt(0)->GetInterface(L"ChartView"));
        ASSERT_NE(chart, nullptr);
    }
    void TearDown() override { window.Close(); }

    CTestWindow window;
    CControlUI* root = nullptr;
    CChartViewUI* chart = nullptr;
};

TEST_F(ChartView, WithoutCategoriesOnlyTheContainerPaints)
{
    ASSERT_TRUE(window.Open(root));
    EXPECT_EQ(window.PixelAt(5 + 25 + 1, 100), RGB(0xF8, 0xF8, 0xF8));
    EXPECT_EQ(window.PixelAt(200, 150), RGB(0xF8, 0xF8, 0xF8));
}

TEST_F(ChartView, BarsAxesAndLegend)
{
    chart->SetValueRange(0, 20, 5);
    for (const wchar_t* name : {L"Mon", L"Tue", L"Wed"}) chart->AddCategory(name);
    const struct {
        const wchar_t* name;
        DWORD top, bottom;
        std::vector<double> values;
    } series[] = {
        {L"red", 0xFFFF0000, 0xFFFF0000, {10, 20, 5}},
        {L"green", 0xFF00C000, 0xFF00C000, {15, 5}},
    };
    for (const auto& s : series) {
        TChartSeries* data = new TChartSeries{s.top, s.bottom, s.name, s.values};
        chart->AddSeries(data);
    }
    ASSERT_TRUE(window.Open(root));

    // Where the bars must stand: the plot of a 400x300 chart.
    const TChartModel& m = chart->GetModel();
    const int left = 5 + 25;
    const int slot = m.nPlotWidth / 3;
    const int bar = slot / 3;
    ASSERT_GT(bar, 4);
    EXPECT_EQ(m.nZeroLineY, 5 + 5 + m.nPlotHeight);
    auto barCentre = [&](int seriesIndex, int category, double value) {
        POINT pt = {seriesIndex * bar + category * slot + left + bar / 2 + bar / 2,
                    static_cast<int>(m.nZeroLineY - value * m.dScale / 2)};
        return pt;
    };
    const POINT red0 = barCentre(0, 0, 10), red1 = barCentre(0, 1, 20), green0 = barCentre(1, 0, 15);
    EXPECT_EQ(window.PixelAt(red0.x, red0.y), RGB(255, 0, 0));
    EXPECT_EQ(window.PixelAt(red1.x, red1.y), RGB(255, 0, 0));
    EXPECT_EQ(window.PixelAt(green0.x, green0.y), RGB(0, 0xC0, 0));
    // The green series has no value for Wed: its slot shows the background
    // above the zero line.
    const POINT greenMissing = barCentre(1, 2, 2);
    EXPECT_EQ(window.PixelAt(greenMissing.x, greenMissing.y), RGB(0xF8, 0xF8, 0xF8));
    // The value axis, in the line colour.
    EXPECT_EQ(window.PixelAt(left, 150), RGB(0, 0, 0));
    EXPECT_TRUE(WriteWindowPng(window.GetHWND(), Narrow(ProgramFolder()) + "SkinUIChartView.png"));
}

// The ends of int as the value range: the scale, the zero line and the bars
// are worked out in 64 bits, so the chart draws them where they belong.
TEST(ChartViewExtremes, RangesAtTheEndsOfIntDraw)
{
    const int kHalf = 1 << 30;
    const struct {
        int min, max, step;
        double value;      // one bar, in red
        double zeroShare;  // where the zero line lies, from the plot's top
    } cases[] = {
        {INT_MIN, INT_MAX, kHalf, INT_MAX, 0.5},
        {0, INT_MAX, kHalf, INT_MAX, 1.0},
        {INT_MIN, 0, kHalf, INT_MIN, 0.0},
        {INT_MIN, INT_MAX, kHalf, INT_MIN, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << ", a bar of " << c.value);
        CTestWindow window;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"<Window><VerticalLayout bkcolor=\"#FFFFFFFF\">"
                                          L"<ChartView name=\"chart\" bkcolor=\"#FFF8F8F8\"/>"
                                          L"</VerticalLayout></Window>",
                                          nullptr, nullptr, &window.pm);
        ASSERT_NE(root, nullptr);
        CChartViewUI* chart =
            static_cast<CChartViewUI*>(static_cast<CContainerUI*>(root)->GetItemAt(0)->GetInterface(L"ChartView"));
        ASSERT_NE(chart, nullptr);
        chart->SetValueRange(c.min, c.max, c.step);
        chart->AddCategory(L"one");
        chart->AddSeries(new TChartSeries{0xFFFF0000, 0xFFFF0000, L"red", {c.value}});
        ASSERT_TRUE(window.Open(root));

        const TChartModel& m = chart->GetModel();
        const int plotTop = 5 + 5;
        EXPECT_GT(m.dScale, 0.0);
        EXPECT_NEAR(m.nZeroLineY, plotTop + c.zeroShare * m.nPlotHeight, 1.0);
        // The bar's middle, halfway between the zero line and its end.
        const int left = 5 + 25;
        const int bar = m.nPlotWidth / 2;
        const int x = left + bar / 2 + bar / 2;
        const int y = static_cast<int>(m.nZeroLineY - c.value * m.dScale / 2);
        EXPECT_EQ(window.PixelAt(x, y), RGB(255, 0, 0)) << x << "," << y;
        window.Close();
        PumpFor(10);
    }
}

} // namespace

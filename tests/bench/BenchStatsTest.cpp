/*
 * Checks the smallest, middle and largest value of a set of samples, and the ratio of two sets'
 * medians together with the reasons for refusing one. Of turns a list of literals into a
 * BenchStats, and the tests compare its figures and its formatted lines with exact values. The
 * tests share no state and can run in any order.
 */
#include "BenchStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
BenchStats Of(const std::vector<double>& values)
{
    BenchStats stats;
    for (double v : values) stats.Add(v);
    return stats;
}
} // namespace

TEST(BenchStats, MinMedianMaxOfUnsortedRounds)
{
    const struct {
        std::vector<double> values;
        double min, median, max;
    } cases[] = {
        {{7}, 7, 7, 7},
        {{5, 1, 3}, 1, 3, 5},
        {{4, 1, 3, 2}, 1, 2.5, 4}, // an even count: the mean of the middle two
        {{9, 9, 1, 9, 2}, 1, 9, 9},
        {{}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const BenchStats stats = Of(c.values);
        EXPECT_EQ(c.min, stats.Min());
        EXPECT_EQ(c.median, stats.Median());
        EXPECT_EQ(c.max, stats.Max());
    }
    EXPECT_EQ("1.0 / 2.5 / 4.0", Of({4, 1, 3, 2}).Text("%.1f"));
    EXPECT_EQ("(no samples)", BenchStats().Text());
}

TEST(BenchStats, RatioOfTheMediansNotOfTheMeans)
{
    // Means 4 and 2 would give 2x; the medians give 3x.
    double ratio = 0;
    // The medians are 3 and 1, hence 3.0. The return value is the reason for having no ratio, so
    // an empty string stands for success.
    EXPECT_EQ("", BenchStats::Ratio(Of({1, 3, 8}), Of({1, 1, 4}), 0, ratio));
    EXPECT_DOUBLE_EQ(3.0, ratio);
    // The label padded to 44 characters, as every line of figures is.
    EXPECT_EQ("  figure / reference" + std::string(44 - 18, ' ') + " 3.00x  (ratio of the medians)\n",
              BenchStats::RatioLine("figure / reference", Of({1, 3, 8}), Of({1, 1, 4})));
}

TEST(BenchStats, NoRatioOverZeroOrUnderTenClockTicks)
{
    // A tick of 10 puts the limit at 100: a median of 99.9 is refused and one of 100 is accepted.
    // An empty why marks a row that must give a ratio.
    const struct {
        BenchStats figure, reference;
        double tick;
        std::string why;
    } cases[] = {
        {Of({5}), Of({0, 0, 1}), 0, "the reference's median is 0"},
        {Of({0, 0, 1}), Of({5}), 0, "the figure's median is 0"},
        {Of({500}), Of({10, 10, 20}), 10, "the reference's median is under 10 clock ticks"},
        {Of({10, 20, 0}), Of({500}), 10, "the figure's median is under 10 clock ticks"},
        {Of({500}), Of({20, 20, 30}), 10, "the reference's median is under 10 clock ticks"}, // two ticks
        {Of({99.9}), Of({500}), 10, "the figure's median is under 10 clock ticks"},      // just under ten
        {Of({5}), BenchStats(), 0, "missing samples"},
        {BenchStats(), Of({5}), 0, "missing samples"},
        {Of({500}), Of({100, 100, 300}), 10, ""}, // ten ticks on each side: a ratio
        {Of({100}), Of({500}), 10, ""},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that the 0 expected of a refused ratio must come from the call itself.
        double ratio = -1;
        EXPECT_EQ(c.why, BenchStats::Ratio(c.figure, c.reference, c.tick, ratio));
        if (c.why.empty()) {
            EXPECT_DOUBLE_EQ(c.figure.Median() / c.reference.Median(), ratio);
        } else {
            EXPECT_EQ(0, ratio);
            EXPECT_EQ(std::string(2 + 44 + 1, ' ') + "no ratio (" + c.why + ")\n",
                      BenchStats::RatioLine("", c.figure, c.reference, c.tick));
        }
    }
}

/*
 * Summarises samples and compares two sets of them by their medians. Min, Median and Max each work
 * from a fresh sorted copy and give 0 without samples. Text and Print format those three figures,
 * while RatioLine and PrintRatio put the outcome of Ratio, a number or a reason, into words.
 */
#include "BenchStats.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <cstdio>

std::vector<double> BenchStats::Sorted() const
{
    // Sorting a copy keeps these methods const and the samples in the order they were added.
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

double BenchStats::Min() const { return m_values.empty() ? 0 : Sorted().front(); }
double BenchStats::Max() const { return m_values.empty() ? 0 : Sorted().back(); }

double BenchStats::Median() const
{
    if (m_values.empty()) return 0;
    const std::vector<double> sorted = Sorted();
    const size_t half = sorted.size() / 2;
    // Samples 1, 2, 3 and 10 give half = 2, so the median is (2 + 3) / 2 = 2.5.
    return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
}

std::string BenchStats::Text(const char* format) const
{
    if (m_values.empty()) return "(no samples)";
    char one[64];
    std::string text;
    const double values[3] = {Min(), Median(), Max()};
    for (int i = 0; i < 3; ++i) {
        // The format must take exactly one double; a figure longer than 63 characters is cut.
        snprintf(one, sizeof one, format, values[i]);
        text += (i ? " / " : "") + std::string(one);
    }
    return text;
}

void BenchStats::Print(const char* label, const char* unit, const char* format) const
{
    printf("  %-44s %s %s  (min / median / max of %u)\n", label, Text(format).c_str(), unit, unsigned(Count()));
}

std::string BenchStats::Ratio(const BenchStats& figure, const BenchStats& reference, double tick, double& ratio)
{
    // Cleared first, so a caller that gets a reason also gets 0.
    ratio = 0;
    if (figure.Count() == 0 || reference.Count() == 0) return "missing samples";
    // The reference is checked first, so its reason is the one given when both sides fail.
    for (const BenchStats* side : {&reference, &figure}) {
        const char* which = side == &reference ? "the reference's" : "the figure's";
        if (side->Median() == 0) return std::string(which) + " median is 0";
        // With a tick of 0.5 a median under 5 is refused; a tick of 0 turns this test off for
        // positive medians, which is why zero is tested separately.
        if (side->Median() < kTicksForRatio * tick)
            return std::string(which) + " median is under " + std::to_string(int(kTicksForRatio)) + " clock ticks";
    }
    ratio = figure.Median() / reference.Median();
    return "";
}

std::string BenchStats::RatioLine(const char* label, const BenchStats& figure, const BenchStats& reference,
                                  double tick)
{
    double ratio = 0;
    const std::string why = Ratio(figure, reference, tick, ratio);
    char line[256];
    if (why.empty())
        snprintf(line, sizeof line, "  %-44s %.2fx  (ratio of the medians)\n", label, ratio);
    else
        snprintf(line, sizeof line, "  %-44s no ratio (%s)\n", label, why.c_str());
    return line;
}

void BenchStats::PrintRatio(const char* label, const BenchStats& figure, const BenchStats& reference, double tick)
{
    fputs(RatioLine(label, figure, reference, tick).c_str(), stdout);
}

double BenchStats::SteadyClockTick()
{
    using Clock = std::chrono::steady_clock;
    double tick = 1;
    for (int i = 0; i < 20; ++i) {
        const Clock::time_point start = Clock::now();
        Clock::time_point next;
        // Spins until the clock shows a new value, so the difference is at least one step. An
        // interruption can only lengthen it, hence the minimum over 20 tries.
        while ((next = Clock::now()) == start) {
        }
        tick = std::min(tick, std::chrono::duration<double>(next - start).count());
    }
    return tick;
}

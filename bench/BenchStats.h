#pragma once
// BenchStats.h: one measured quantity over the rounds of a benchmark. Every
// benchmark prints its figure and its reference the same way: minimum,
// median and maximum over the rounds, and the ratio of the medians.
#include <cstddef>
#include <string>
#include <vector>

class BenchStats {
public:
    void Add(double value) { m_values.push_back(value); }
    size_t Count() const { return m_values.size(); }
    double Min() const;
    double Median() const; // of an even count, the mean of the middle two
    double Max() const;

    // "min / median / max" in `format` (a printf format of one double).
    std::string Text(const char* format = "%.3f") const;

    // One line: the label, the three figures and the unit.
    void Print(const char* label, const char* unit, const char* format = "%.3f") const;

    // A median needs this many ticks of the clock that measured it before it
    // enters a ratio: below that, the clock's resolution alone moves the
    // ratio by more than a tenth.
    static constexpr double kTicksForRatio = 10;

    // The ratio of the medians, figure over reference, into `ratio`; returns
    // "" when there is one, else why there is none: a side without samples,
    // or a median of zero or under kTicksForRatio ticks of the clock that
    // measured it (`tick`, in the figures' unit).
    static std::string Ratio(const BenchStats& figure, const BenchStats& reference, double tick, double& ratio);
    // "<label> <ratio>x (ratio of the medians)", or the label and the reason.
    static std::string RatioLine(const char* label, const BenchStats& figure, const BenchStats& reference,
                                 double tick = 0);
    static void PrintRatio(const char* label, const BenchStats& figure, const BenchStats& reference,
                           double tick = 0);

    // The smallest step of std::chrono::steady_clock seen in a few tries, in
    // seconds: the tick of the benchmarks' own timers.
    static double SteadyClockTick();

private:
    std::vector<double> Sorted() const;
    std::vector<double> m_values;
};

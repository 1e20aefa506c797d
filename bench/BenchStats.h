#pragma once
// BenchStats.h: one measured quantity over the repetitions of a benchmark.
// Every benchmark prints its figure and its reference the same way: minimum,
// median and maximum over the repetitions, and the ratio of the medians.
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
    // One line: "<label> <ratio of medians>x (figure / reference)".
    static void PrintRatio(const char* label, const BenchStats& figure, const BenchStats& reference);

private:
    std::vector<double> Sorted() const;
    std::vector<double> m_values;
};

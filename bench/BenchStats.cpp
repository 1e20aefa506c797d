#include "BenchStats.h"

#include <algorithm>
#include <cstdio>

std::vector<double> BenchStats::Sorted() const
{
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
    return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
}

std::string BenchStats::Text(const char* format) const
{
    if (m_values.empty()) return "(no samples)";
    char one[64];
    std::string text;
    const double values[3] = {Min(), Median(), Max()};
    for (int i = 0; i < 3; ++i) {
        snprintf(one, sizeof one, format, values[i]);
        text += (i ? " / " : "") + std::string(one);
    }
    return text;
}

void BenchStats::Print(const char* label, const char* unit, const char* format) const
{
    printf("  %-44s %s %s  (min / median / max of %u)\n", label, Text(format).c_str(), unit, unsigned(Count()));
}

void BenchStats::PrintRatio(const char* label, const BenchStats& figure, const BenchStats& reference)
{
    if (figure.Count() == 0 || reference.Count() == 0) {
        printf("  %-44s no ratio (missing samples)\n", label);
        return;
    }
    if (reference.Median() == 0) {
        printf("  %-44s no ratio (the reference's median is 0)\n", label);
        return;
    }
    printf("  %-44s %.2fx  (ratio of the medians)\n", label, figure.Median() / reference.Median());
}

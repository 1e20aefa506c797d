// CChartViewUI: the chart model, its value range and ticks, and the data.
#include "Controls/ChartViewUI.h"

#include <string.h>

#include "Log.h"

// Holds what the chart shows: the model with its layout settings, value range, ticks and category
// names, and the array of series it owns. The constructor fills in the defaults and SetValueRange
// derives the ticks, which the painting code later reads together with the range. Changes to the
// range, categories or series ask for a repaint through Invalidate. Series and categories are
// matched by index alone, so values must be stored in the order the categories were added.
#define CHART_LOG(level, ...) LogW((level), L"Pondra", __FILE__, __LINE__, 0, __VA_ARGS__)

namespace SkinUI {

CChartViewUI::CChartViewUI() : m_model()
{
    InitChartModel();
}

CChartViewUI::~CChartViewUI()
{
    RemoveAllData();
}

CControlUI* CChartViewUI::CreateControl()
{
    return new CChartViewUI;
}

void* CChartViewUI::GetInterface(const wchar_t* name)
{
    // The layout's name is answered here as well because the fallback goes straight to
    // CContainerUI, past CHorizontalLayoutUI.
    if (name && (wcscmp(name, L"ChartView") == 0 || wcscmp(name, L"HorizontalLayout") == 0))
        return static_cast<CChartViewUI*>(this);
    return CContainerUI::GetInterface(name);
}

// Resets the settings and the range but keeps the categories and series. The base range of 0 to 5
// is the least the chart spans until the model is changed directly.
void CChartViewUI::InitChartModel()
{
    TChartModel& m = m_model;
    m.bUseSecondaryTicks = true;
    m.bGridLines = true;
    m.nPlotWidth = m.nPlotHeight = 0;
    m.nMinimum = m.nBaseMinimum = 0;
    m.nMaximum = m.nBaseMaximum = 5;
    m.nTickStep = 1;
    m.nCategoryLabelHeight = 16;
    m.nValueLabelWidth = 25;
    m.nFont = 0;
    m.nLineWidth = 2;
    m.nLegendWidth = 60;
    m.nLegendRowHeight = 22;
    m.nZeroLineY = m.nMinTickY = m.nMaxTickY = 0;
    m.dScale = 0;
    m.nLegendPosition = 2;
    m.nCategoryPosition = 2;
    m.nKind = 0;
    m.dwLineColor = 0xFF000000;
    m.rcInsets = RECT{5, 5, 5, 5};
    m.sLegendTitle = L"Legend";
    m.pOwner = this;
    const int low = m.nMinimum < m.nBaseMinimum ? m.nMinimum : m.nBaseMinimum;
    const int high = m.nMaximum > m.nBaseMaximum ? m.nMaximum : m.nBaseMaximum;
    SetValueRange(low, high, m.nTickStep);
}

// The stored range only grows, while the ticks are rebuilt from this call's arguments. On a fresh
// model, (-20, 100, 25) gives the ticks 0, 25, 50, 75, -20, 100: the list is not sorted. A step of
// 0 leaves it empty.
void CChartViewUI::SetValueRange(int min, int max, int step)
{
    TChartModel& m = m_model;
    if (min < m.nMinimum && min < m.nBaseMinimum) m.nMinimum = min;
    if (max > m.nMaximum && max > m.nBaseMaximum) m.nMaximum = max;
    // In 64 bits: the ends of the int range are valid ends of a chart.
    m.nTickStep = (step == 0 || step < m.nTickStep)
                      ? static_cast<int>((static_cast<long long>(m.nMaximum) - m.nMinimum) / 5)
                      : step;

    m.ticks.clear();
    if (step != 0) {
        m.ticks.push_back(0);
        // A negative step would never leave either loop; the values are
        // counted in 64 bits, where a step past either end cannot wrap.
        const long long stride = step > 0 ? static_cast<long long>(step) : -static_cast<long long>(step);
        // Taking 1 off first counts only multiples strictly inside the end: for 100 in steps of
        // 25, 99 / 25 = 3. The end itself is added separately below.
        const long long above = max > 0 ? (static_cast<long long>(max) - 1) / stride : 0;
        const long long below = min < 0 ? (-static_cast<long long>(min) - 1) / stride : 0;
        if (above + below <= kMaxTicks) {
            for (long long v = stride; v < max; v += stride) m.ticks.push_back(static_cast<int>(v));
            for (long long v = -stride; v > min; v -= stride) m.ticks.push_back(static_cast<int>(v));
        } else {
            // No plot has room for them, and the list would take gigabytes.
            CHART_LOG(LOG_WARN, L"CChartViewUI::SetValueRange %d..%d in steps of %d makes more than %d ticks: "
                                L"only 0 and the ends are kept",
                      min, max, step, kMaxTicks);
        }
        m.ticks.push_back(min);
        m.ticks.push_back(max);
    }
    if (m.pOwner) m.pOwner->Invalidate();
}

void CChartViewUI::AddCategory(const wchar_t* name)
{
    m_model.categories.push_back(CUIString(name ? name : L""));
    Invalidate();
}

CUIString CChartViewUI::GetCategoryName(int index) const
{
    if (index < 0 || index >= GetCategoryCount()) return CUIString();
    return m_model.categories[index];
}

// The series must come from new and be added only once, since RemoveAllData deletes each entry.
// Null is ignored.
void CChartViewUI::AddSeries(TChartSeries* series)
{
    if (!series) return;
    m_series.Add(series);
    Invalidate();
}

TChartSeries* CChartViewUI::GetSeries(int index) const
{
    return static_cast<TChartSeries*>(m_series.GetAt(index));
}

// Pointers obtained from GetSeries are dangling after this. The value range and the ticks stay.
void CChartViewUI::RemoveAllData()
{
    for (int i = 0; i < m_series.GetSize(); ++i) delete GetSeries(i);
    m_series.Empty();
    m_model.categories.clear();
}

} // namespace SkinUI

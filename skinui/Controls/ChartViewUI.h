#pragma once
// A container that draws a grouped bar chart with plain GDI over its normal
// container painting: a value axis with ticks and grid lines, a category
// axis, one bar per series in each category and a legend of the series.
// Skins hold it with the horizontal layout's attributes; the data comes from
// code.
//   ChartViewUI.cpp       the model, the value range and the data
//   ChartViewUIPaint.cpp  painting the chart
#include <vector>

#include "Core/HorizontalLayoutUI.h"

namespace SkinUI {

class CChartViewUI;

// One series: its two fill colours (ARGB, top to bottom), its name and one
// value per category, in category order.
struct TChartSeries {
    DWORD dwColor1;
    DWORD dwColor2;
    CUIString sName;
    std::vector<double> values;
};

struct TChartModel {
    bool bUseSecondaryTicks;
    bool bGridLines;
    int nPlotWidth;
    int nPlotHeight;
    int nMinimum;
    int nMaximum;
    int nBaseMinimum;
    int nBaseMaximum;
    int nTickStep;
    int nCategoryLabelHeight;
    int nValueLabelWidth;
    int nFont;
    int nLineWidth;
    int nLegendWidth;
    int nLegendRowHeight;
    int nZeroLineY;
    int nMinTickY;
    int nMaxTickY;
    double dScale;
    int nLegendPosition;    // 0 top, 1 right, 2 bottom
    int nCategoryPosition;  // 0 top, 2 bottom
    int nKind;              // 0 bars; anything else draws no chart
    DWORD dwLineColor;
    RECT rcInsets;
    CUIString sLegendTitle;
    CChartViewUI* pOwner;
    std::vector<int> ticks;
    std::vector<int> secondaryTicks;
    std::vector<CUIString> categories;
};

class CChartViewUI : public CHorizontalLayoutUI {
public:
    CChartViewUI();
    ~CChartViewUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ChartView"; }
    void* GetInterface(const wchar_t* name) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    // Ticks between the ends, at most: a range and step that would make
    // more keep only 0 and the ends, and the log says so.
    static const int kMaxTicks = 1000;

    void InitChartModel();
    // Widens the value range to min and max (never narrows it below the
    // base range), stores the tick step and rebuilds the tick list.
    void SetValueRange(int min, int max, int step);
    const TChartModel& GetModel() const { return m_model; }
    TChartModel& Model() { return m_model; }

    void AddCategory(const wchar_t* name);
    int GetCategoryCount() const { return static_cast<int>(m_model.categories.size()); }
    CUIString GetCategoryName(int index) const;
    // The chart owns the series from here on.
    void AddSeries(TChartSeries* series);
    int GetSeriesCount() const { return m_series.GetSize(); }
    TChartSeries* GetSeries(int index) const;
    void RemoveAllData();

    // Draws the chart into `rc` (the item rectangle) and leaves the plot
    // rectangle there.
    void PaintChart(HDC hDC, RECT& rc);

private:
    // A tick or bar end's y for a value.
    int ValueY(double value) const;
    DWORD Grey(int k) const;
    void PaintValueAxis(HDC hDC, const RECT& rc);
    void PaintBars(HDC hDC, const RECT& rc);
    void PaintLegend(HDC hDC, const RECT& rc);
    void PaintSwatch(HDC hDC, const RECT& rc, const TChartSeries& series);

    TChartModel m_model;
    CUIPtrArray m_series;
};

} // namespace SkinUI

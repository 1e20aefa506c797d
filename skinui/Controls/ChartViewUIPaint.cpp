// CChartViewUI: painting the chart over the container's own painting.
#include "Controls/ChartViewUI.h"

#include <stdlib.h>
#include <wchar.h>

#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

namespace SkinUI {

namespace {

// Painting starts in DoPaint, which lets the container paint and then hands a copy of the item
// rectangle to PaintChart. That cuts strips for the insets, legend and labels off the rectangle
// and derives the scale and the zero line from what is left. These go into m_model, where ValueY
// reads them for ticks and bars alike. PaintValueAxis must run before PaintBars, because it
// records the y of the lowest tick, from which the category labels hang.
const int kPlotTopGap = 5;
const int kLegendGap = 6;
const int kTickMarkLength = 5;
const int kValueLabelLeft = 25;
const int kValueLabelRight = 5;
const int kValueLabelHalfHeight = 5;
// Values above this are labelled in whole thousands: 10000 is written out, 12500 becomes 12K.
// Negative values are written in full.
const int kThousandsLimit = 10000;
const int kGradientSteps = 16;
const int kSwatchSize = 12;
const int kRightLegendGap = 8;
const UINT kLabelStyle = DT_SINGLELINE | DT_VCENTER;

RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

} // namespace

void CChartViewUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT tmp;
    if (!IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
    CContainerUI::DoPaint(hDC, rcPaint);
    // PaintBars divides by the number of categories, so anyone calling PaintChart directly must
    // also make sure there is at least one.
    if (GetCategoryCount() == 0) return;
    RECT rc = m_rcItem;
    PaintChart(hDC, rc);
}

// The subtraction wraps within the byte. With the default black line colour, k = 20 gives 0xEC, a
// light grey for the grid lines, and k = 75 gives the darker 0xB5.
DWORD CChartViewUI::Grey(int k) const
{
    // The line colour's low byte darkened by k, in all three channels. The
    // line colour's alpha is kept: a grey with alpha 0 would draw nothing.
    const DWORD c = ((m_model.dwLineColor & 0xFF) - k) & 0xFF;
    return (m_model.dwLineColor & 0xFF000000) | (c << 16) | (c << 8) | c;
}

// Screen y grows downwards, so positive values are taken off the zero line and negative ones added
// to it. The result is cut to a whole pixel.
int CChartViewUI::ValueY(double value) const
{
    const double offset = (value < 0 ? -value : value) * m_model.dScale;
    return value > 0 ? static_cast<int>(m_model.nZeroLineY - offset) : static_cast<int>(m_model.nZeroLineY + offset);
}

// With the default model, an item of 300 by 200 at the origin shrinks to 5..295 by 5..195 for the
// insets. The bottom then drops to 167 for the legend and 151 for the category labels, and the
// left edge moves to 30. The plot is 265 wide and, from y = 10, 141 high.
void CChartViewUI::PaintChart(HDC hDC, RECT& rc)
{
    TChartModel& m = m_model;
    rc.left += m.rcInsets.left;
    rc.top += m.rcInsets.top;
    rc.right -= m.rcInsets.right;
    rc.bottom -= m.rcInsets.bottom;

    if (m.nLegendPosition == 0)
        rc.top += m.nLegendRowHeight + kLegendGap;
    else if (m.nLegendPosition == 2)
        rc.bottom -= kLegendGap + m.nLegendRowHeight;
    else if (m.nLegendPosition == 1)
        rc.right -= m.nLegendWidth;

    if (m.nKind == 0) {
        if (m.nCategoryPosition == 0)
            rc.top += m.nCategoryLabelHeight;
        else if (m.nCategoryPosition == 2)
            rc.bottom -= m.nCategoryLabelHeight;
        rc.left += m.nValueLabelWidth;
    }

    const int plotTop = rc.top + kPlotTopGap;
    m.nPlotWidth = rc.right - rc.left;
    m.nPlotHeight = rc.bottom - plotTop;
    // The sizes are stored even when there is no room and nothing is drawn.
    if (m.nKind != 0 || m.nPlotWidth <= 0 || m.nPlotHeight <= 0) return;

    const bool noTicks = m.ticks.empty() && (!m.bUseSecondaryTicks || m.secondaryTicks.empty());
    const int high = m.nMaximum > m.nBaseMaximum ? m.nMaximum : m.nBaseMaximum;
    const int low = m.nMinimum < m.nBaseMinimum ? m.nMinimum : m.nBaseMinimum;
    // An empty range would make the division below one by zero, so the zero line goes to the
    // bottom edge instead.
    if (noTicks || high == low) {
        m.dScale = rc.bottom;
        m.nZeroLineY = rc.bottom;
    } else {
        // In 64 bits: INT_MIN..INT_MAX is a valid range, and its span is no int.
        m.dScale = static_cast<double>(m.nPlotHeight) / (static_cast<long long>(high) - low);
        // For a range of -20 to 100, a plot 240 high and plotTop 10, the scale is 2 and the zero
        // line lies at 210. The value 100 then lands on 10 and -20 on 250, the plot's two edges.
        m.nZeroLineY = static_cast<int>(high * m.dScale + plotTop);
    }

    RECT plot = Rect(rc.left, plotTop, rc.right, rc.bottom);
    // Grid lines come first so that the zero line and the bars are drawn over them.
    PaintValueAxis(hDC, plot);
    CGdiPainter::DrawLine(hDC, Rect(rc.left, m.nZeroLineY, rc.right, m.nZeroLineY), m.nLineWidth, m.dwLineColor);
    PaintBars(hDC, plot);
    if (m_series.GetSize() > 0) PaintLegend(hDC, plot);
    rc = plot;
}

void CChartViewUI::PaintValueAxis(HDC hDC, const RECT& plot)
{
    TChartModel& m = m_model;
    // The axis runs from above the plot (the gap at its top) to 3 pixels
    // below it.
    CGdiPainter::DrawLine(hDC, Rect(plot.left, plot.top - kPlotTopGap, plot.left, plot.bottom + 3), m.nLineWidth,
                          m.dwLineColor);
    // Worked out again on each paint from the tick equal to nMinimum; PaintBars places the
    // category labels by it.
    m.nMinTickY = 0;
    for (int v : m.ticks) {
        const int y = ValueY(v);
        if (v == m.nMaximum) m.nMaxTickY = y;
        if (v == m.nMinimum) m.nMinTickY = y;
        if (m.bGridLines) CGdiPainter::DrawLine(hDC, Rect(plot.left, y, plot.right, y), 1, Grey(20));
        CGdiPainter::DrawLine(hDC, Rect(plot.left - kTickMarkLength, y, plot.left, y), 1, m.dwLineColor);
        CUIString label;
        if (v > kThousandsLimit)
            label.Format(L"%d%s", v / 1000, L"K");
        else
            label.Format(L"%d%s", v, L"");
        CGdiPainter::DrawPlainText(hDC, m_pManager,
                                   Rect(plot.left - kValueLabelLeft, y - kValueLabelHalfHeight,
                                        plot.left - kValueLabelRight, y + kValueLabelHalfHeight),
                                   label.GetData(), m.dwLineColor, m.nFont, kLabelStyle | DT_RIGHT);
    }
}

// Each category gets a slot of equal width, shared by one bar per series. For a width of 300, 3
// categories and 2 series, slot is 100, bar 33, half 16 and gap 1. The first bar runs from 16 to
// 48 and the second from 49 to 81, counted from the plot's left edge.
void CChartViewUI::PaintBars(HDC hDC, const RECT& plot)
{
    TChartModel& m = m_model;
    const int categories = GetCategoryCount();
    const int seriesCount = m_series.GetSize();
    const int slot = m.nPlotWidth / categories;
    // The extra share is the space between groups; half of it goes before the first bar.
    const int bar = slot / (seriesCount + 1);
    const int half = bar / 2;
    const int gap = half / 10;
    for (int i = 0; i < seriesCount; ++i) {
        const TChartSeries& series = *GetSeries(i);
        // A series with fewer values than categories leaves the remaining slots without a bar, and
        // surplus values are ignored.
        for (int j = 0; j < categories && j < static_cast<int>(series.values.size()); ++j) {
            const int left = i * bar + j * slot + plot.left + half;
            RECT rc = Rect(left, ValueY(series.values[j]), left + bar - gap, m.nZeroLineY);
            // A negative value ends below the zero line, so the edges are swapped to keep top
            // above bottom.
            if (rc.top > rc.bottom) {
                const LONG t = rc.top;
                rc.top = rc.bottom;
                rc.bottom = t;
            }
            CGdiPainter::FillGradient(hDC, rc, series.dwColor1, series.dwColor2, true, kGradientSteps);
            CGdiPainter::DrawFrameRect(hDC, rc, 1, m.dwLineColor);
        }
    }
    for (int j = 0; j < categories; ++j) {
        const int x = (j + 1) * slot + plot.left - gap / 2;
        CGdiPainter::DrawLine(hDC, Rect(x, m.nMinTickY + 2, x, m.nMinTickY - 3), 1, Grey(75));
        CGdiPainter::DrawLine(hDC, Rect(x, m.nZeroLineY + 2, x, m.nZeroLineY - 3), 1, m.dwLineColor);
        // When the range reaches below zero, the category labels stand on a second line at the
        // lowest tick, clear of the downward bars.
        if (m.nZeroLineY != m.nMinTickY)
            CGdiPainter::DrawLine(hDC, Rect(plot.left, m.nMinTickY, plot.right, m.nMinTickY), 1, Grey(75));
        const RECT label = Rect(j * slot + plot.left, m.nMinTickY, x, m.nMinTickY + m.nCategoryLabelHeight);
        CGdiPainter::DrawPlainText(hDC, m_pManager, label, m.categories[j].GetData(), m.dwLineColor, m.nFont,
                                   kLabelStyle | DT_CENTER);
    }
}

// Uses the same gradient and frame as the bars, so a legend entry matches its series.
void CChartViewUI::PaintSwatch(HDC hDC, const RECT& rc, const TChartSeries& series)
{
    CGdiPainter::FillGradient(hDC, rc, series.dwColor1, series.dwColor2, true, kGradientSteps);
    CGdiPainter::DrawFrameRect(hDC, rc, 1, m_model.dwLineColor);
}

void CChartViewUI::PaintLegend(HDC hDC, const RECT& plot)
{
    const TChartModel& m = m_model;
    const int count = m_series.GetSize();
    const int row = m.nLegendRowHeight;
    const UINT textStyle = kLabelStyle | DT_LEFT;
    if (m.nLegendPosition == 1) {
        // One row for the title and one per series: 3 series at 22 make 88. The legend is left out
        // unless the plot is more than 8 pixels higher than that.
        const int height = (count + 1) * row;
        if (height + 8 >= m.nPlotHeight) return;
        // The box fills the strip PaintChart cut off on the right, less the gap next to the plot.
        const int left = plot.right + kRightLegendGap;
        const int right = left + m.nLegendWidth - kRightLegendGap;
        const int top = (plot.top + plot.bottom - height) / 2;
        CGdiPainter::DrawFrameRect(hDC, Rect(left, top, right, top + height), 1, m.dwLineColor);
        CGdiPainter::DrawPlainText(hDC, m_pManager, Rect(left, top, right, top + row), m.sLegendTitle.GetData(),
                                   m.dwLineColor, m.nFont, kLabelStyle | DT_CENTER);
        for (int i = 0; i < count; ++i) {
            const TChartSeries& series = *GetSeries(i);
            const int y = top + (i + 1) * row;
            CGdiPainter::DrawPlainText(hDC, m_pManager, Rect(left + 2, y, right - kSwatchSize - 4, y + row),
                                       series.sName.GetData(), m.dwLineColor, m.nFont, textStyle);
            const int sy = y + (row - kSwatchSize) / 2;
            PaintSwatch(hDC, Rect(right - kSwatchSize - 2, sy, right - 2, sy + kSwatchSize), series);
        }
        return;
    }
    if (m.nLegendPosition != 0 && m.nLegendPosition != 2) return;
    const int width = m.nLegendWidth * count;
    // Centres the row of entries under or over the plot. If they are wider than the plot, they
    // stick out on both sides.
    const int left = plot.left + 2 + (m.nPlotWidth - width) / 2;
    int top = 0;
    if (m.nLegendPosition == 0) {
        // Undoes the steps of PaintChart: 11 is the plot's top gap of 5 plus the legend gap of 6.
        // With the label strip also taken off, the row starts right at the top inset.
        top = plot.top - 11 - row;
        if (m.nCategoryPosition == 0) top -= m.nCategoryLabelHeight;
    } else {
        top = plot.bottom + kLegendGap + (m.nCategoryPosition == 2 ? m.nCategoryLabelHeight : kLegendGap);
    }
    for (int i = 0; i < count; ++i) {
        const TChartSeries& series = *GetSeries(i);
        const int cell = left + i * m.nLegendWidth;
        const int sy = top + (row - kSwatchSize) / 2;
        // The name stands left of its swatch. At the default width of 60 the name takes 0 to 42
        // and the swatch 44 to 56, which leaves 4 pixels before the next entry.
        const int swatchRight = cell + m.nLegendWidth - 4;
        CGdiPainter::DrawPlainText(hDC, m_pManager, Rect(cell, top, swatchRight - kSwatchSize - 2, top + row),
                                   series.sName.GetData(), m.dwLineColor, m.nFont, textStyle);
        PaintSwatch(hDC, Rect(swatchRight - kSwatchSize, sy, swatchRight, sy + kSwatchSize), series);
    }
}

} // namespace SkinUI

/*
 * Splits the room along one axis among stacked children. Measure sums the fixed space and counts
 * the stretchable children; the first Begin turns those totals into a share, and Begin and Place
 * then alternate for each child, walking the remaining room down. An instance serves one layout
 * run, since nothing resets its totals.
 */
#include "Core/StretchRule.h"

namespace SkinUI {

int ClampExtent(int value, int minimum, int maximum)
{
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return value;
}

CStretchRule::CStretchRule(int available, int gap)
    : m_available(available), m_gap(gap), m_stretchables(0), m_fixedTotal(0), m_measured(0), m_planned(false),
      m_share(0), m_remaining(available), m_fixedLeft(0), m_stretched(0), m_placed(0), m_needed(0), m_padBefore(0)
{
}

void CStretchRule::Measure(int estimated, int padBefore, int padAfter, int minimum, int maximum)
{
    if (estimated == 0)
        ++m_stretchables;
    else
        estimated = ClampExtent(estimated, minimum, maximum);
    m_fixedTotal += padBefore + padAfter + estimated;
    ++m_measured;
}

int CStretchRule::Begin(int padBefore, int padAfter)
{
    if (!m_planned) {
        // Between the passes: the gaps count as fixed space, and `fixedLeft`
        // is the fixed space the children after the current one still need.
        m_planned = true;
        m_fixedTotal += m_gap * (m_measured - 1);
        // With 101 available, a gap of 5, one child of 20 and two stretchable ones, the fixed
        // total is 30 and the share 71 / 2 = 35.
        if (m_stretchables > 0) m_share = (m_available - m_fixedTotal) / m_stretchables;
        if (m_share < 0) m_share = 0;
        m_fixedLeft = m_fixedTotal;
    }
    m_padBefore = padBefore;
    m_remaining -= padBefore;
    m_fixedLeft -= padBefore + padAfter;
    return m_remaining;
}

int CStretchRule::Place(int estimated, int padAfter, int minimum, int maximum)
{
    int extent = estimated;
    if (extent == 0) {
        ++m_stretched;
        extent = m_share;
        if (m_stretched == m_stretchables) {
            // In that example 36 is left here, not 35. Working from the room left also absorbs
            // what clamping gave to or took from earlier stretchable children.
            extent = m_remaining - padAfter - m_fixedLeft;
            if (extent < 0) extent = 0;
        }
        extent = ClampExtent(extent, minimum, maximum);
    } else {
        extent = ClampExtent(extent, minimum, maximum);
        m_fixedLeft -= extent;
    }
    if (++m_placed < m_measured) m_fixedLeft -= m_gap;
    m_needed += m_padBefore + extent + padAfter;
    m_remaining -= extent + padAfter + m_gap;
    return extent;
}

} // namespace SkinUI

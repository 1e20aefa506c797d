#pragma once
// The stretch rule of the stacking layouts (vertical layout, horizontal
// layout, list body) along the axis they stack on. Children of a fixed
// extent keep it, within their minimum and maximum; the stretchable ones
// (estimated extent 0) share what the fixed ones, the paddings and the gaps
// leave, and the last of them takes the rounding remainder so that it ends
// exactly at the far edge.
//
// Two passes over the same children in the same order: Measure for each,
// then for each Begin (the room left to estimate it from) and Place (its
// extent).
namespace SkinUI {

// A child's extent within its minimum and maximum (the maximum wins when
// the two cross, as the layouts have always done).
int ClampExtent(int value, int minimum, int maximum);

class CStretchRule {
public:
    // `available`: the extent to fill; `gap`: the space between children.
    CStretchRule(int available, int gap);

    // First pass. `estimated` is 0 for a stretchable child.
    void Measure(int estimated, int padBefore, int padAfter, int minimum, int maximum);

    // Second pass: the child's paddings go; the room left for it to be
    // estimated from.
    int Begin(int padBefore, int padAfter);
    // Its extent (without paddings), from its estimate out of Begin's room.
    int Place(int estimated, int padAfter, int minimum, int maximum);

    // What the children take with their paddings and gaps, after the
    // second pass.
    int Needed() const { return m_needed + m_gap * (m_measured - 1); }

private:
    int m_available;
    int m_gap;
    int m_stretchables;
    int m_fixedTotal;
    int m_measured;
    // Second pass.
    bool m_planned;
    int m_share;
    int m_remaining;
    int m_fixedLeft;
    int m_stretched;
    int m_placed;
    int m_needed;
    int m_padBefore;
};

} // namespace SkinUI

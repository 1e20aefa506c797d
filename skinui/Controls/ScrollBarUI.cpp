/*
 * Keeps a scroll bar's range and position and turns them into rectangles for two buttons and a
 * thumb. Changes of range, position or button visibility end in SetPos with the current rectangle,
 * which works out the parts again; the mouse code then hit-tests against those rectangles. One set
 * of formulas serves both directions, working along and across the bar. Setters hold the position
 * between 0 and the range, and the thumb arithmetic relies on it.
 */
#include "Controls/ScrollBarUI.h"

#include "Utils/UINameCompare.h"

#include <stdlib.h>

#include "Core/ContainerUI.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

const int kDefaultThickness = 16;


// A rectangle from coordinates along the bar (a0..a1) and across it (c0..c1).
RECT Along(bool horizontal, LONG a0, LONG a1, LONG c0, LONG c1)
{
    // Along(true, 10, 26, 0, 16) gives {10, 0, 26, 16}; with false the same numbers give {0, 10,
    // 16, 26}.
    return horizontal ? RECT{a0, c0, a1, c1} : RECT{c0, a0, c1, a1};
}

// Ties one attribute name to the slot of m_sImages that it fills.
struct TImageAttribute {
    const wchar_t* name;
    CScrollBarUI::Part part;
    CScrollBarUI::ImageState state;
};

// SetAttribute searches this table before it tries the other names, so a new image attribute needs
// only a row here.
const TImageAttribute kImageAttributes[] = {
    {L"button1normalimage", CScrollBarUI::PART_BUTTON1, CScrollBarUI::IMAGE_NORMAL},
    {L"button1hotimage", CScrollBarUI::PART_BUTTON1, CScrollBarUI::IMAGE_HOT},
    {L"button1pushedimage", CScrollBarUI::PART_BUTTON1, CScrollBarUI::IMAGE_PUSHED},
    {L"button1disabledimage", CScrollBarUI::PART_BUTTON1, CScrollBarUI::IMAGE_DISABLED},
    {L"button2normalimage", CScrollBarUI::PART_BUTTON2, CScrollBarUI::IMAGE_NORMAL},
    {L"button2hotimage", CScrollBarUI::PART_BUTTON2, CScrollBarUI::IMAGE_HOT},
    {L"button2pushedimage", CScrollBarUI::PART_BUTTON2, CScrollBarUI::IMAGE_PUSHED},
    {L"button2disabledimage", CScrollBarUI::PART_BUTTON2, CScrollBarUI::IMAGE_DISABLED},
    {L"thumbnormalimage", CScrollBarUI::PART_THUMB, CScrollBarUI::IMAGE_NORMAL},
    {L"thumbhotimage", CScrollBarUI::PART_THUMB, CScrollBarUI::IMAGE_HOT},
    {L"thumbpushedimage", CScrollBarUI::PART_THUMB, CScrollBarUI::IMAGE_PUSHED},
    {L"thumbdisabledimage", CScrollBarUI::PART_THUMB, CScrollBarUI::IMAGE_DISABLED},
    {L"railnormalimage", CScrollBarUI::PART_RAIL, CScrollBarUI::IMAGE_NORMAL},
    {L"railhotimage", CScrollBarUI::PART_RAIL, CScrollBarUI::IMAGE_HOT},
    {L"railpushedimage", CScrollBarUI::PART_RAIL, CScrollBarUI::IMAGE_PUSHED},
    {L"raildisabledimage", CScrollBarUI::PART_RAIL, CScrollBarUI::IMAGE_DISABLED},
    {L"bknormalimage", CScrollBarUI::PART_BK, CScrollBarUI::IMAGE_NORMAL},
    {L"bkhotimage", CScrollBarUI::PART_BK, CScrollBarUI::IMAGE_HOT},
    {L"bkpushedimage", CScrollBarUI::PART_BK, CScrollBarUI::IMAGE_PUSHED},
    {L"bkdisabledimage", CScrollBarUI::PART_BK, CScrollBarUI::IMAGE_DISABLED},
};

} // namespace

// A new bar is vertical, so the default thickness goes into the fixed width and the fixed height
// is left to the base class.
CScrollBarUI::CScrollBarUI()
    : m_bHorizontal(false), m_nRange(100), m_nScrollPos(0), m_nLineSize(8), m_pOwner(nullptr), m_ptLastMouse{0, 0},
      m_nLastScrollPos(0), m_nLastScrollOffset(0), m_nScrollRepeatDelay(0), m_bShowButton1(true),
      m_uButton1State(0), m_bShowButton2(true), m_uButton2State(0), m_uThumbState(0)
{
    m_cxFixed = kDefaultThickness;
}

CScrollBarUI::~CScrollBarUI() = default;

CControlUI* CScrollBarUI::CreateControl() { return new CScrollBarUI; }

void* CScrollBarUI::GetInterface(const wchar_t* name)
{
    if (name && (wcscmp(name, L"ScrollBar") == 0 || wcscmp(name, L"Control") == 0)) return this;
    return nullptr;
}

// A thickness already given for the new direction is kept. With the defaults, width 16 and height
// 0 become width 0 and height 16; if a height of 12 was set before, both dimensions stay as they
// are.
void CScrollBarUI::SetHorizontal(bool horizontal)
{
    if (m_bHorizontal == horizontal) return;
    m_bHorizontal = horizontal;
    // The thickness moves to the dimension across the bar.
    if (horizontal) {
        if (m_cyFixed == 0) {
            m_cxFixed = 0;
            m_cyFixed = kDefaultThickness;
        }
    } else if (m_cxFixed == 0) {
        m_cxFixed = kDefaultThickness;
        m_cyFixed = 0;
    }
    // An owner lays out its own bars, so it is the one asked for a new layout; a bar of its own
    // asks its parent.
    if (m_pOwner) {
        if (m_pOwner->IsVisible()) m_pOwner->NeedUpdate();
    } else {
        NeedParentUpdate();
    }
}

// A negative range becomes 0, and a position beyond the new range is pulled back to it: at
// position 80, a range of 50 leaves position 50. SetPos comes last because it may run a size
// handler.
void CScrollBarUI::SetScrollRange(int range)
{
    if (m_nRange == range) return;
    m_nRange = range < 0 ? 0 : range;
    if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
    SetPos(m_rcItem);
}

// The position is clamped, so callers may pass any sum: with range 100, 130 becomes 100 and -8
// becomes 0.
void CScrollBarUI::SetScrollPos(int pos)
{
    if (m_nScrollPos == pos) return;
    m_nScrollPos = pos < 0 ? 0 : (pos > m_nRange ? m_nRange : pos);
    SetPos(m_rcItem);
}

void CScrollBarUI::SetShowButton1(bool show)
{
    m_bShowButton1 = show;
    SetPos(m_rcItem);
}

void CScrollBarUI::SetShowButton2(bool show)
{
    m_bShowButton2 = show;
    SetPos(m_rcItem);
}

// Values outside the two enums are ignored, since they would index past m_sImages.
void CScrollBarUI::SetImage(Part part, ImageState state, const wchar_t* image)
{
    if (part < 0 || part >= PART_COUNT || state < 0 || state >= IMAGE_STATE_COUNT) return;
    m_sImages[part][state] = image;
    Invalidate();
}

// Only flags change here; no layout or repaint is requested. Code that shows a bar has to place it
// too, as CRichEditUI::SetPos does.
void CScrollBarUI::SetVisible(bool visible)
{
    if (m_bVisible == visible) return;
    m_bVisible = visible;
    m_bFocused = false;
}

void CScrollBarUI::SetEnabled(bool enabled)
{
    CControlUI::SetEnabled(enabled);
    // The states are cleared here because a disabled bar passes UIEVT_MOUSELEAVE on without
    // dropping its hot bits.
    if (!enabled) m_uButton1State = m_uButton2State = m_uThumbState = 0;
}

void CScrollBarUI::SetFocus()
{
    if (m_pOwner)
        m_pOwner->SetFocus();
    else
        CControlUI::SetFocus();
}

// Places the buttons at the two ends and the thumb in the track between them. A hidden button
// becomes an empty rectangle at its end, so the track starts or stops there without a special
// case.
void CScrollBarUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    const CUIRect& r = m_rcItem;
    const bool h = m_bHorizontal;
    // Along the bar: start and end; across it: where the parts begin.
    const LONG start = h ? r.left : r.top;
    const LONG end = h ? r.right : r.bottom;
    const LONG across = h ? r.top : r.left;
    const LONG length = end - start;
    const LONG t = h ? m_cyFixed : m_cxFixed;

    LONG track = length;
    if (m_bShowButton1) track -= t;
    if (m_bShowButton2) track -= t;

    // With both buttons and thickness 16, a length of 40 leaves a track of 8: the buttons keep 16
    // each and the thumb is empty. A length of 20 gives each button 10.
    if (track <= t) {
        // No room for a thumb: the buttons share the length.
        const LONG half = length / 2 < t ? length / 2 : t;
        m_rcButton1 = m_bShowButton1 ? Along(h, start, start + half, across, across + t)
                                     : Along(h, start, start, across, across);
        m_rcButton2 = m_bShowButton2 ? Along(h, end - half, end, across, across + t) : Along(h, end, end, across, across);
        m_rcThumb = CUIRect();
        return;
    }

    m_rcButton1 = m_bShowButton1 ? Along(h, start, start + t, across, across + t) : Along(h, start, start, across, across);
    m_rcButton2 = m_bShowButton2 ? Along(h, end - t, end, across, across + t) : Along(h, end, end, across, across);
    const LONG afterButton1 = h ? m_rcButton1.right : m_rcButton1.bottom;
    const LONG beforeButton2 = h ? m_rcButton2.left : m_rcButton2.top;
    // With nothing to scroll the thumb fills the track; returning here also keeps the zero range
    // away from the division below.
    if (m_nRange < 1) {
        m_rcThumb = Along(h, afterButton1, beforeButton2, across, across + t);
        return;
    }
    // Wide arithmetic: ranges and positions may be large.
    LONG thumb = static_cast<LONG>(static_cast<long long>(length) * track / (m_nRange + static_cast<long long>(length)));
    // A large range would shrink the thumb to almost nothing, so it is never shorter than the bar
    // is thick.
    if (thumb < t) thumb = t;
    LONG top = static_cast<LONG>(static_cast<long long>(track - thumb) * m_nScrollPos / m_nRange) + afterButton1;
    LONG bottom = top + thumb;
    if (bottom > beforeButton2) {
        bottom = beforeButton2;
        top = bottom - thumb;
    }
    m_rcThumb = Along(h, top, bottom, across, across + t);
}

// In the example in SetPos this is 168 - 112 = 56 pixels. The track must be computed as it is
// there, or a drag would no longer keep pace with the pointer.
int CScrollBarUI::ThumbTravel() const
{
    const LONG length = m_bHorizontal ? m_rcItem.GetWidth() : m_rcItem.GetHeight();
    const LONG t = m_bHorizontal ? m_cyFixed : m_cxFixed;
    const LONG thumb = m_bHorizontal ? m_rcThumb.GetWidth() : m_rcThumb.GetHeight();
    LONG track = length;
    if (m_bShowButton1) track -= t;
    if (m_bShowButton2) track -= t;
    return track - thumb;
}

// Order matters between "range" and "value": the position is clamped to the range in force, so
// value 150 set under the default range of 100 stays 100 even if the range then grows to 200.
// Switches are on only for exactly "true", and text that isn't a number reads as 0.
void CScrollBarUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    const wchar_t* v = value ? value : L"";
    for (const TImageAttribute& a : kImageAttributes) {
        if (Is(name, a.name)) {
            SetImage(a.part, a.state, v);
            return;
        }
    }
    if (Is(name, L"hor"))
        SetHorizontal(wcscmp(v, L"true") == 0);
    else if (Is(name, L"linesize"))
        SetLineSize(_wtoi(v));
    else if (Is(name, L"range"))
        SetScrollRange(_wtoi(v));
    else if (Is(name, L"value"))
        SetScrollPos(_wtoi(v));
    else if (Is(name, L"showbutton1"))
        SetShowButton1(wcscmp(v, L"true") == 0);
    else if (Is(name, L"showbutton2"))
        SetShowButton2(wcscmp(v, L"true") == 0);
    else
        CControlUI::SetAttribute(name, value);
}

} // namespace SkinUI

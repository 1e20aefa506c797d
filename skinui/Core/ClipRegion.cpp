#include "Core/ClipRegion.h"

namespace SkinUI {

namespace {

// Clip regions are in device units; control rectangles are logical.
RECT ToDevice(HDC hDC, const RECT& rc)
{
    POINT pts[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    LPtoDP(hDC, pts, 2);
    RECT out = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    return out;
}

} // namespace

CClipRegion::CClipRegion() : m_hDC(nullptr), m_hRgn(nullptr), m_hOldRgn(nullptr) {}

CClipRegion::~CClipRegion() { Restore(); }

void CClipRegion::Restore()
{
    if (m_hDC) SelectClipRgn(m_hDC, m_hOldRgn);
    if (m_hRgn) DeleteObject(m_hRgn);
    if (m_hOldRgn) DeleteObject(m_hOldRgn);
    m_hDC = nullptr;
    m_hRgn = m_hOldRgn = nullptr;
}

void CClipRegion::Begin(HDC hDC, const RECT& rc, HRGN region)
{
    Restore();
    if (!hDC || !region) {
        if (region) DeleteObject(region);
        return;
    }
    m_hDC = hDC;
    m_rcItem = rc;
    // The whole old clip is kept, not only its bounding box: a rounded clip
    // outside this one must come back rounded.
    m_hOldRgn = CreateRectRgn(0, 0, 0, 0);
    if (m_hOldRgn && GetClipRgn(hDC, m_hOldRgn) != 1) {
        DeleteObject(m_hOldRgn);
        m_hOldRgn = nullptr;
    }
    ExtSelectClipRgn(hDC, region, RGN_AND);
    // Remember what is now in force, for Reselect.
    if (GetClipRgn(hDC, region) == 1) {
        m_hRgn = region;
    } else {
        DeleteObject(region);
    }
}

void CClipRegion::ClipRect(HDC hDC, const RECT& rc, CClipRegion& clip)
{
    const RECT box = ToDevice(hDC, rc);
    clip.Begin(hDC, rc, CreateRectRgnIndirect(&box));
}

void CClipRegion::ClipRoundRect(HDC hDC, const RECT& rc, const RECT& rcItem, int width, int height,
                                CClipRegion& clip)
{
    const RECT box = ToDevice(hDC, rc);
    const RECT item = ToDevice(hDC, rcItem);
    HRGN region = CreateRectRgnIndirect(&box);
    HRGN round = CreateRoundRectRgn(item.left, item.top, item.right + 1, item.bottom + 1, width, height);
    if (region && round) CombineRgn(region, region, round, RGN_AND);
    if (round) DeleteObject(round);
    clip.Begin(hDC, rc, region);
}

void CClipRegion::Reselect() const
{
    if (m_hDC) SelectClipRgn(m_hDC, m_hRgn);
}

} // namespace SkinUI

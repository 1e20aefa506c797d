#pragma once
// A scoped clip of a device context: narrows the clip to a rectangle (or a
// rounded rectangle) and, when it ends, puts back the clip that was in force
// before. Containers nest them while they paint their children.
#include <windows.h>

#include "Utils/UIRect.h"

namespace SkinUI {

class CClipRegion {
public:
    CClipRegion();
    ~CClipRegion();
    CClipRegion(const CClipRegion&) = delete;
    CClipRegion& operator=(const CClipRegion&) = delete;

    // Intersects the clip of hDC with rc; `clip` restores the old one when it
    // ends.
    static void ClipRect(HDC hDC, const RECT& rc, CClipRegion& clip);
    // As ClipRect, with rc further cut to the rounded rectangle of rcItem
    // (ellipse width and height as given).
    static void ClipRoundRect(HDC hDC, const RECT& rc, const RECT& rcItem, int width, int height,
                              CClipRegion& clip);

    // Selects this clip again, after a nested painter selected another.
    void Reselect() const;
    const CUIRect& GetRect() const { return m_rcItem; }

private:
    // Saves the present clip and intersects it with `region` (device units;
    // taken over).
    void Begin(HDC hDC, const RECT& rc, HRGN region);
    void Restore();

    CUIRect m_rcItem;
    HDC m_hDC;
    // The clip in force while this one lasts, and the one before it (null:
    // the device context had no clip region).
    HRGN m_hRgn;
    HRGN m_hOldRgn;
};

} // namespace SkinUI

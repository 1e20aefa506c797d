#pragma once
// Plain records kept by every control: its effect settings, its relative
// placement inside a floating parent, and the value answered by
// CControlUI::GetAttribute.
#include <windows.h>

namespace SkinUI {

// One effect a control can play (current, mouse-in, mouse-out, mouse-click).
struct TEffectRecord {
    bool bEnabled = false;
    int iZoom = -1;
    DWORD dwFillingBkColor = 0xFFFFFFFF;
    int iOffsetX = 0;
    int iOffsetY = 0;
    int iAlpha = -255;
    float fRotation = 0.0f;
    int iNeedTimer = 350;
};

// Percentages of a parent's size change by which a floating child moves and
// grows; applied by containers.
struct TRelativePos {
    bool bRelative = false;
    SIZE szParent = {0, 0};
    int nMoveXPercent = 0;
    int nMoveYPercent = 0;
    int nZoomXPercent = 0;
    int nZoomYPercent = 0;
};

// The current value of one attribute: up to four numbers (a rectangle, a
// pair, a colour or a single number or flag in n[0]) or a text.
struct TUIAttrValue {
    int n[4] = {0, 0, 0, 0};
    const wchar_t* text = nullptr;
};

} // namespace SkinUI

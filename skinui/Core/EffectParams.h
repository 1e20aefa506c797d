#pragma once
// One effect job: an area of a window cut into tiles that move, zoom, turn
// and fade back into place (or away) over a run time. Control effects fill
// it, the paint manager queues a copy, the effect player plays it.
#include <windows.h>

namespace SkinUI {

struct tagTEffectParams {
    int type;          // 0: flat tiles, the only kind that is drawn
    DWORD startTick;   // delay in ms; the player adds the start time to it
    DWORD duration;    // run time in ms
    int firstTile;     // the job's tiles in the player's table (set by the player)
    int endTile;
    COLORREF backColor; // fills the area behind the tiles; 0xFFFFFFFF: none
    COLORREF keyColor;  // becomes transparent in the tiles; 0xFFFFFFFF: none
    RECT area;          // client coordinates
    int offsetX;        // displacement at the start of the run
    int offsetY;
    int zoom;           // > 0: enlarged by 1 + zoom at the start; < 0: at the end
    int alpha;          // > 0: faded by alpha steps at the start; < 0: at the end
    float rotation;     // radians at the start of the run
    int easing;         // 0 linear, 1 cosine, anything else: at rest throughout
};

typedef tagTEffectParams TEffectParams;

// The value of backColor and keyColor that means "none".
const COLORREF kEffectNoColor = 0xFFFFFFFF;

} // namespace SkinUI

#pragma once
// The frame playback the GIF label and the GIF button share: the frames of
// their "normalgif", taken from the paint manager's images whenever they
// are drawn (the manager decodes a GIF once however many controls play it),
// one advance requested per timer tick and carried out by the next paint,
// each frame stretched over the control, and the timer re-armed only when
// the delay of the shown frame changes. A held frame stays still while the
// timer keeps ticking; reaching the stop frame holds it. What the control
// keeps is where it is in the frames (CGifHandler) and its timer.
//
// A GIF that could not be loaded, or has no frames, counts as no GIF: the
// control paints its fallback and arms no timer; a file that is missing is
// not looked for again until another GIF is named. A frame delay of 0
// plays at 100 ms.
#include <windows.h>

#include "Render/GifHandler.h"
#include "Utils/UIString.h"

namespace SkinUI {

class CControlUI;
class CGifFrames;
struct TControlEvent;

class CGifPlayback {
public:
    // The timer of the owner control the playback runs on.
    static const UINT kTimerId = 0;
    // What a frame delay of 0 plays at.
    static const UINT kZeroDelayMs = 100;

    explicit CGifPlayback(CControlUI* owner);
    // Kills the timer.
    ~CGifPlayback();
    CGifPlayback(const CGifPlayback&) = delete;
    CGifPlayback& operator=(const CGifPlayback&) = delete;

    // Drops the current GIF (timer killed, armed delay 0, the cursor back
    // at the start) and names another; the owner repaints. Its frames are
    // looked up at once when the owner has a manager, else when they are
    // first needed. A null name does nothing.
    void Load(const wchar_t* name);
    // Frames to play: a GIF named, loaded, with at least one frame.
    bool HasGif();
    // Where the playback is in the frames (the owner sets looping on it);
    // null without a GIF named, or once it was found missing.
    CGifHandler* GetGif();

    // A tick of the playback's timer requests an advance and repaints; true
    // when the event was that tick.
    bool OnEvent(const TControlEvent& event);
    // Hiding stops the timer and forgets the armed delay, so the next paint
    // arms it again; showing arms it with the delay of the frame at the
    // current index (none without a frame to show).
    void OnShow(bool visible);
    // Draws the frame due over `item`. Call only with HasGif().
    void Paint(HDC hDC, const RECT& item, const RECT& paint);

    UINT GetArmedDelay() const { return m_uArmedDelay; }

    // Set by the owner window: -1 for none.
    int m_nHeldFrame;
    int m_nStopFrame;

private:
    // The frames of the named GIF from the owner's manager; null without a
    // manager, a name, or a file.
    const CGifFrames* Frames();
    void KillTimer();
    // Sets the timer for a frame delay in ms; false when it could not be set.
    bool Arm(int delayMs);

    CControlUI* m_pOwner;
    bool m_bAdvancePending;
    CUIString m_sName;
    // The named file was not there.
    bool m_bMissing;
    CGifHandler m_Cursor;
    UINT m_uArmedDelay;
};

} // namespace SkinUI

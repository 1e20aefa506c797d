#pragma once
// The frame playback the GIF label and the GIF button share: the decoded
// frames of their "normalgif", one advance requested per timer tick and
// carried out by the next paint, each frame stretched over the control, and
// the timer re-armed only when the delay of the shown frame changes. A held
// frame stays still while the timer keeps ticking; reaching the stop frame
// holds it.
//
// A GIF that could not be loaded, or has no frames, counts as no GIF: the
// control paints its fallback and arms no timer. A frame delay of 0 plays
// at 100 ms.
#include <windows.h>

namespace SkinUI {

class CControlUI;
class CGifHandler;
struct TControlEvent;

class CGifPlayback {
public:
    // The timer of the owner control the playback runs on.
    static const UINT kTimerId = 0;
    // What a frame delay of 0 plays at.
    static const UINT kZeroDelayMs = 100;

    explicit CGifPlayback(CControlUI* owner);
    // Kills the timer and deletes the frames.
    ~CGifPlayback();
    CGifPlayback(const CGifPlayback&) = delete;
    CGifPlayback& operator=(const CGifPlayback&) = delete;

    // Drops the current GIF (timer killed, armed delay 0) and loads the
    // named one; the owner repaints. A null name does nothing.
    void Load(const wchar_t* name);
    // Frames to play: a loaded GIF with at least one frame.
    bool HasGif() const;
    CGifHandler* GetGif() const { return m_pGif; }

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
    void KillTimer();
    // Sets the timer for a frame delay in ms; false when it could not be set.
    bool Arm(int delayMs);

    CControlUI* m_pOwner;
    bool m_bAdvancePending;
    CGifHandler* m_pGif;
    UINT m_uArmedDelay;
};

} // namespace SkinUI

#pragma once
// Where one player is in a GIF's frames (CGifFrames, shared by every
// control that plays that GIF): the frame it shows, stepping forwards or
// backwards, looping or stopping at the end. The GIF controls and the
// program hold one each; the frames are handed in at every step, looked up
// by name then, so the cursor points into nothing that may go.
namespace SkinUI {

class CGifFrames;
struct TImageInfo;

class CGifHandler {
public:
    CGifHandler();

    // The frame at the current index among `frames`, then steps the index;
    // null when stopped or when there is no such frame.
    const TImageInfo* NextFrame(const CGifFrames& frames);

    int GetCurrentIndex() const { return m_nCurrent; }
    void SetCurrentIndex(int index) { m_nCurrent = index; }
    bool IsStopped() const { return m_bStopped; }
    void SetStopped(bool stopped) { m_bStopped = stopped; }
    bool IsLoop() const { return m_bLoop; }
    void SetLoop(bool loop) { m_bLoop = loop; }
    bool IsReverse() const { return m_bReverse; }
    void SetReverse(bool reverse) { m_bReverse = reverse; }
    // Back to the start: the first frame, forwards, not looping, not stopped.
    void Reset();

private:
    int m_nCurrent;
    bool m_bStopped;
    bool m_bLoop;
    bool m_bReverse;
};

} // namespace SkinUI

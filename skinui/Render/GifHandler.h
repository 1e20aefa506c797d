#pragma once
// The decoded frames of an animated GIF, handed out one after another,
// forwards or backwards, looping or stopping at the end. The render engine's
// GIF loader fills it; layouts with a "backgif" and the GIF controls draw
// the frame it returns on each tick.
#include "Utils/UIPtrArray.h"

namespace SkinUI {

struct TImageInfo;

class CGifHandler {
public:
    CGifHandler();
    // Releases every frame (bitmap and record).
    virtual ~CGifHandler();
    CGifHandler(const CGifHandler&) = delete;
    CGifHandler& operator=(const CGifHandler&) = delete;

    // The frame at the current index, then steps the index; null when
    // stopped or when there is no such frame.
    TImageInfo* NextFrame();

    // Takes ownership of the frame; false (frame not taken) when it cannot
    // be stored.
    bool AddFrame(TImageInfo* frame);
    int GetFrameCount() const { return m_aFrames.GetSize(); }
    TImageInfo* GetFrameAt(int index) const;

    int GetCurrentIndex() const { return m_nCurrent; }
    void SetCurrentIndex(int index) { m_nCurrent = index; }
    bool IsStopped() const { return m_bStopped != 0; }
    void SetStopped(bool stopped) { m_bStopped = stopped ? 1 : 0; }
    bool IsLoop() const { return m_bLoop != 0; }
    void SetLoop(bool loop) { m_bLoop = loop ? 1 : 0; }
    bool IsReverse() const { return m_bReverse != 0; }
    void SetReverse(bool reverse) { m_bReverse = reverse ? 1 : 0; }

private:
    CUIPtrArray m_aFrames;
    int m_nCurrent;
    unsigned char m_bStopped;
    unsigned char m_bLoop;
    unsigned char m_bReverse;
};

} // namespace SkinUI

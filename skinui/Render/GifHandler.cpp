// CGifHandler: stepping through the frames of an animated GIF.
#include "Render/GifHandler.h"

#include "Render/GifFrames.h"

namespace SkinUI {

CGifHandler::CGifHandler() { Reset(); }

void CGifHandler::Reset()
{
    m_nCurrent = 0;
    m_bStopped = false;
    m_bLoop = false;
    m_bReverse = false;
}

const TImageInfo* CGifHandler::NextFrame(const CGifFrames& frames)
{
    if (m_bStopped) return nullptr;
    const int shown = m_nCurrent;
    const int last = frames.GetFrameCount() - 1;
    if (m_bReverse) {
        --m_nCurrent;
        if (m_nCurrent < 0) m_nCurrent = m_bLoop ? last : 0;
    } else {
        ++m_nCurrent;
        if (m_nCurrent > last) m_nCurrent = m_bLoop ? 0 : last;
    }
    // An empty list leaves the index at -1 or 0; both read as no frame.
    if (m_nCurrent < 0) m_nCurrent = 0;
    return shown >= 0 && shown <= last ? frames.GetFrameAt(shown) : nullptr;
}

} // namespace SkinUI

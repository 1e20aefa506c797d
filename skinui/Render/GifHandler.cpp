// CGifHandler: stepping through the frames of an animated GIF.
#include "Render/GifHandler.h"

#include "Render/GdiPainter.h"

namespace SkinUI {

CGifHandler::CGifHandler() : m_nCurrent(0), m_bStopped(0), m_bLoop(0), m_bReverse(0) {}

CGifHandler::~CGifHandler()
{
    m_bStopped = 1;
    for (int i = 0; i < m_aFrames.GetSize(); ++i) CGdiPainter::FreeImage(static_cast<TImageInfo*>(m_aFrames[i]));
    m_aFrames.Empty();
}

bool CGifHandler::AddFrame(TImageInfo* frame) { return frame && m_aFrames.Add(frame); }

TImageInfo* CGifHandler::GetFrameAt(int index) const { return static_cast<TImageInfo*>(m_aFrames.GetAt(index)); }

TImageInfo* CGifHandler::NextFrame()
{
    if (m_bStopped) return nullptr;
    const int shown = m_nCurrent;
    const int last = m_aFrames.GetSize() - 1;
    if (m_bReverse) {
        --m_nCurrent;
        if (m_nCurrent < 0) m_nCurrent = m_bLoop ? last : 0;
    } else {
        ++m_nCurrent;
        if (m_nCurrent > last) m_nCurrent = m_bLoop ? 0 : last;
    }
    // An empty list leaves the index at -1 or 0; both read as no frame.
    if (m_nCurrent < 0) m_nCurrent = 0;
    return shown >= 0 && shown <= last ? GetFrameAt(shown) : nullptr;
}

} // namespace SkinUI

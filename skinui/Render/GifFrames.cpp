// CGifFrames: the frames of a GIF, owned.
#include "Render/GifFrames.h"

#include "Render/GdiPainter.h"

namespace SkinUI {

namespace {

// Keeps a GIF's frame records as untyped pointers, handed in through AddFrame, read back by index
// and freed together with the list.
CSharedImage* LoadGifFrames(const wchar_t* name) { return CGdiPainter::LoadGifRes(name); }

const TSharedImageKind kGifFrames = {L"gif", LoadGifFrames};

} // namespace

CGifFrames::~CGifFrames()
{
    for (int i = 0; i < m_aFrames.GetSize(); ++i) CGdiPainter::FreeImage(static_cast<TImageInfo*>(m_aFrames[i]));
    m_aFrames.Empty();
}

const TSharedImageKind& CGifFrames::Kind() { return kGifFrames; }

// Null is turned away before the array is touched, so GetFrameCount counts real frames only.
bool CGifFrames::AddFrame(TImageInfo* frame) { return frame && m_aFrames.Add(frame); }

const TImageInfo* CGifFrames::GetFrameAt(int index) const
{
    return static_cast<const TImageInfo*>(m_aFrames.GetAt(index));
}

} // namespace SkinUI

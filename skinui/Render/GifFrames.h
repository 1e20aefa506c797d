#pragma once
// The decoded frames of one animated GIF, each a bitmap with its delay, as
// the render engine's GIF loader composes them (CGdiPainter::LoadGifRes).
// The paint manager keeps one per name for every control that plays it
// (CPaintManagerUI::GetSharedImage with Kind()); each player steps through
// them on its own (CGifHandler). A GIF that was refused or is not one has
// no frames, and stays so.
#include "Render/SharedImage.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

struct TImageInfo;

class CGifFrames : public CSharedImage {
public:
    CGifFrames() = default;
    // Releases every frame (bitmap and record, and their part of the
    // skin's image budget).
    ~CGifFrames() override;

    // The kind in the paint manager's table: loaded by LoadGifRes.
    static const TSharedImageKind& Kind();

    // Takes ownership of the frame; false (frame not taken) when it cannot
    // be stored.
    bool AddFrame(TImageInfo* frame);
    int GetFrameCount() const { return m_aFrames.GetSize(); }
    // Null past the last frame.
    const TImageInfo* GetFrameAt(int index) const;

private:
    CUIPtrArray m_aFrames;
};

} // namespace SkinUI

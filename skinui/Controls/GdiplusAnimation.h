#pragma once
// An image file that GDI+ plays (the animation control's "bkimage"), kept
// once per name in the paint manager's images for every control that plays
// it: the screened copy of its bytes GDI+ reads from
// (CGdiPainter::OpenScreenedImage: the file cap, the header's size, the
// decoder's work), the one GDI+ image made of them, what GDI+ holds of them
// in the skin's image budget, and the file's frame delays. Each control
// keeps its own frame index and timer and has its frame drawn. A file that
// was refused (with a log line) or that GDI+ cannot read is kept empty, so
// it is tried once.
// GDI+ stays started while the object lives: the manager may free it after
// every control is gone.
#include <windows.h>

#include <objidl.h>

#include "Render/SharedImage.h"

namespace Gdiplus {
class Image;
}

namespace SkinUI {

class CGdiplusAnimation : public CSharedImage {
public:
    ~CGdiplusAnimation() override;

    // The kind in the paint manager's table.
    static const TSharedImageKind& Kind();

    // Nothing to draw.
    bool IsEmpty() const { return m_pImage == nullptr; }
    UINT GetFrameCount() const { return m_nFrameCount; }
    // The delay of a frame in ms: 100 for 0, none (0) without delays.
    UINT FrameDelayMs(UINT frame) const;
    // Draws a frame at its natural size, its top-left corner at (x, y).
    void Draw(HDC hDC, int x, int y, UINT frame);

private:
    CGdiplusAnimation();
    static CSharedImage* Load(const wchar_t* name);
    // Takes the screened bytes and their charge; false when GDI+ cannot
    // read them (then nothing is kept).
    bool Open(IStream* stream, unsigned long long held);

    ULONG_PTR m_gdiplusToken;
    Gdiplus::Image* m_pImage;
    // The bytes GDI+ reads frames from, as long as the image lives.
    IStream* m_pStream;
    unsigned long long m_nHeldBytes;
    UINT m_nFrameCount;
    // The file's frame delays in hundredths of a second, as GDI+ gives them.
    void* m_pPropertyItem;
    UINT m_nDelayCount;
    // The frame GDI+ has selected: selecting decodes it, so a control that
    // draws the frame shown already costs no decode.
    UINT m_nSelected;
};

} // namespace SkinUI

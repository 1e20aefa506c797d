#pragma once
// A control that plays the animated GIF file its "bkimage" names (in the
// skin folder or zip) through GDI+: each frame at the control's top-left
// corner at its natural size, paced by the frame delays of the file on the
// control's timer 100. It paints nothing else (no background, border or
// text) and ignores the mouse and the keyboard.
//
// The file is loaded at the first paint that shows the control, once. GDI+
// gets its bytes only once they passed the screen our own decoding has
// (CGdiPainter::OpenScreenedImage: the file cap, the header's size, the
// decoder's work), and what GDI+ holds of them counts in the skin's image
// budget while the control lives. A file that is missing, refused (with a
// log line) or not an image paints nothing; a still image (one frame, or no
// frame delays) is shown without a timer. A frame delay of 0 plays at
// 100 ms.
#include "Controls/LabelUI.h"

#include <objidl.h>

namespace Gdiplus {
class Image;
}

namespace SkinUI {

class CGifAnimUI : public CLabelUI {
public:
    static const UINT kTimerId = 100;

    CGifAnimUI();
    ~CGifAnimUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"GifAnimUI"; }
    void* GetInterface(const wchar_t* name) override;
    void DoEvent(TControlEvent& event) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    UINT GetFrameCount() const { return m_nFrameCount; }
    UINT GetCurrentFrame() const { return m_nFramePosition; }

private:
    void InitGifImage();
    void OnTimer(UINT_PTR id);
    // The delay of a frame in ms: 100 for 0, none (0) without delays.
    UINT FrameDelayMs(UINT frame) const;
    void DrawFrame(HDC hDC);

    Gdiplus::Image* m_pGifImage;
    // The screened bytes GDI+ reads the image from, and their part of the
    // skin's image budget.
    IStream* m_pStream;
    unsigned long long m_nHeldBytes;
    UINT m_nFrameCount;
    UINT m_nFramePosition;
    // The file's frame delays in hundredths of a second, as GDI+ gives them.
    void* m_pPropertyItem;
    UINT m_nDelayCount;
    bool m_bTriedLoad;
    ULONG_PTR m_gdiplusToken;
};

} // namespace SkinUI

#pragma once
// A control that plays the animated GIF file its "bkimage" names (in the
// skin folder or zip) through GDI+: each frame at the control's top-left
// corner at its natural size, paced by the frame delays of the file on the
// control's timer 100. It paints nothing else (no background, border or
// text) and ignores the mouse and the keyboard.
//
// The file is looked up at the first paint that shows the control: the
// paint manager holds one GDI+ image of it for every control that plays it
// (CGdiplusAnimation: its bytes screened as our own decoding would read
// them, and counted in the skin's image budget while the manager keeps
// it). The control keeps its frame index and its timer. A file that is
// missing, refused (with a log line) or not an image paints nothing; a
// still image (one frame, or no frame delays) is shown without a timer. A
// frame delay of 0 plays at 100 ms.
#include "Controls/LabelUI.h"

namespace SkinUI {

class CGdiplusAnimation;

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

    UINT GetFrameCount();
    UINT GetCurrentFrame() const { return m_nFramePosition; }

private:
    // The manager's image of the file; null before the first paint, without
    // a manager or a file, or when the file is empty.
    CGdiplusAnimation* Animation();
    void OnTimer(UINT_PTR id);

    UINT m_nFramePosition;
    // The first paint looked the file up (and armed the timer).
    bool m_bStarted;
    // The file was not there: not looked for again.
    bool m_bMissing;
};

} // namespace SkinUI

#pragma once
// A button that plays the animated GIF of its "normalgif", frame by frame,
// stretched over the control; without a GIF to play it shows the image of
// its state. It clicks and notifies as every button does.
#include "Controls/ButtonUI.h"
#include "Controls/GifPlayback.h"

namespace SkinUI {

class CGifButtonUI : public CButtonUI {
public:
    CGifButtonUI();
    ~CGifButtonUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"GifButtonUI"; }
    // "GifButton" and "Control"; not "Button".
    void* GetInterface(const wchar_t* name) override;
    void SetVisible(bool visible = true) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintStatusImage(HDC hDC) override;

    void SetNormalGifFile(const wchar_t* name) { m_Gif.Load(name); }
    // Where it is in the frames; null without a GIF. The owner sets looping
    // on it.
    CGifHandler* GetGif() { return m_Gif.GetGif(); }
    // The held and stop frames (-1 for none) are the owner window's.
    CGifPlayback& Playback() { return m_Gif; }

private:
    CGifPlayback m_Gif;
};

} // namespace SkinUI

#pragma once
// A label that plays the animated GIF of its "normalgif", frame by frame,
// stretched over the control; without a GIF to play it shows its background
// image. It tells its window when the mouse enters and leaves it.
#include "Controls/GifPlayback.h"
#include "Controls/LabelUI.h"

namespace SkinUI {

class CGifLabelUI : public CLabelUI {
public:
    CGifLabelUI();
    ~CGifLabelUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"GifLabelUI"; }
    // "GifLabel" and "Control"; not "Label".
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

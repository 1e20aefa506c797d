/*
 * Hands the loading, ticking and drawing of the GIF to a CGifPlayback member and leaves the rest
 * to CButtonUI. Ticks arrive through DoEvent, which asks the playback first, and the repaint they
 * cause draws the frame in PaintStatusImage. While there is a GIF to play, the state images are
 * not drawn.
 */
#include "Controls/GifButtonUI.h"

#include "Controls/ControlAttributeReaders.h"

namespace SkinUI {

CGifButtonUI::CGifButtonUI() : m_Gif(this) {}

CGifButtonUI::~CGifButtonUI() {}

CControlUI* CGifButtonUI::CreateControl() { return new CGifButtonUI; }

void* CGifButtonUI::GetInterface(const wchar_t* name)
{
    if (name && (wcscmp(name, L"GifButton") == 0 || wcscmp(name, L"Control") == 0)) return this;
    return nullptr;
}

void CGifButtonUI::SetVisible(bool visible)
{
    // Showing again waits for the next paint to arm the timer.
    if (!visible) m_Gif.OnShow(false);
    CButtonUI::SetVisible(visible);
}

void CGifButtonUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (Attr::Is(name, L"normalgif")) SetNormalGifFile(value);
    CButtonUI::SetAttribute(name, value);
}

void CGifButtonUI::DoEvent(TControlEvent& event)
{
    if (m_Gif.OnEvent(event)) return;
    CButtonUI::DoEvent(event);
}

void CGifButtonUI::PaintStatusImage(HDC hDC)
{
    if (m_Gif.HasGif()) {
        m_Gif.Paint(hDC, m_rcItem, m_rcPaint);
        return;
    }
    // The first state image that applies and draws, else the normal image.
    UpdateFocusAndDisabledState();
    // The order sets the priority: with both the disabled and the hot flag set the disabled image
    // is shown, and the hot one if the disabled image does not draw.
    if ((m_uButtonState & UISTATE_DISABLED) && DrawStateImage(hDC, m_sDisabledImage)) return;
    if ((m_uButtonState & UISTATE_PUSHED) && DrawStateImage(hDC, m_sPushedImage)) return;
    if ((m_uButtonState & UISTATE_HOT) && DrawStateImage(hDC, m_sHotImage)) return;
    if ((m_uButtonState & UISTATE_FOCUSED) && DrawStateImage(hDC, m_sFocusedImage)) return;
    DrawStateImage(hDC, m_sNormalImage);
}

} // namespace SkinUI

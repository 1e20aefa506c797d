#include "Controls/GifLabelUI.h"

#include "Controls/ControlAttributeReaders.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

CGifLabelUI::CGifLabelUI() : m_Gif(this) {}

CGifLabelUI::~CGifLabelUI() {}

CControlUI* CGifLabelUI::CreateControl() { return new CGifLabelUI; }

void* CGifLabelUI::GetInterface(const wchar_t* name)
{
    if (name && (wcscmp(name, L"GifLabel") == 0 || wcscmp(name, L"Control") == 0)) return this;
    return nullptr;
}

void CGifLabelUI::SetVisible(bool visible)
{
    m_Gif.OnShow(visible);
    CLabelUI::SetVisible(visible);
}

void CGifLabelUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (Attr::Is(name, L"normalgif")) SetNormalGifFile(value);
    CLabelUI::SetAttribute(name, value);
}

void CGifLabelUI::DoEvent(TControlEvent& event)
{
    if (m_Gif.OnEvent(event)) return;
    if ((event.Type == UIEVT_MOUSEENTER || event.Type == UIEVT_MOUSELEAVE) && m_pManager) {
        // The handler may destroy this label or its window.
        CDispatchGuard guard(m_pManager, this);
        m_pManager->SendNotify(this, event.Type == UIEVT_MOUSEENTER ? L"mouseenter" : L"mouseleave");
        if (guard.AnyGone()) return;
    }
    // The focus flag without a repaint, everything else to the control base:
    // as the label does.
    CLabelUI::DoEvent(event);
}

void CGifLabelUI::PaintStatusImage(HDC hDC)
{
    if (m_Gif.HasGif()) {
        m_Gif.Paint(hDC, m_rcItem, m_rcPaint);
        return;
    }
    // An image that cannot be drawn is dropped, not retried on every paint.
    if (!m_sBkImage.IsEmpty() && !DrawImage(hDC, m_sBkImage)) m_sBkImage.Empty();
}

} // namespace SkinUI

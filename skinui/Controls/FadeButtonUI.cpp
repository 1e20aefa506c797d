/*
 * Runs a button's hover change as two timed fades that exclude each other, and blends the normal
 * and hot images while one runs. DoEvent starts a fade and raises a flag; each animation step
 * turns its frame number into an alpha and asks for a repaint; PaintStatusImage combines the two.
 * The first blended paint finds the flag, shows the outgoing image alone and records which image
 * stays once the timer stops. Disabled, pushed and focused images that can be drawn come before
 * any fade.
 */
#include "Controls/FadeButtonUI.h"

namespace SkinUI {

CFadeButtonUI::CFadeButtonUI() : CUIAnimation(this), m_bFadeAlpha(0), m_bMouseHove(false), m_bMouseLeave(false) {}

CFadeButtonUI::~CFadeButtonUI() { TeardownBeforeDelete(); }

void CFadeButtonUI::Teardown()
{
    // The timers go before the button does.
    StopAnimation(0);
    CButtonUI::Teardown();
}

CControlUI* CFadeButtonUI::CreateControl() { return new CFadeButtonUI; }

void* CFadeButtonUI::GetInterface(const wchar_t* name)
{
    // The pointer travels as void*, so a caller asking for "Button" gets a usable one because
    // CButtonUI is the first base class.
    if (name && (wcscmp(name, L"FadeButton") == 0 || wcscmp(name, L"Button") == 0)) return this;
    return CLabelUI::GetInterface(name);
}

void CFadeButtonUI::SetNormalImage(const wchar_t* image)
{
    CButtonUI::SetNormalImage(image);
    m_sLastImage = m_sNormalImage;
}

void CFadeButtonUI::DoEvent(TControlEvent& event)
{
    if (event.Type == UIEVT_MOUSEENTER && !IsAnimationRunning(kFadeInId)) {
        // A fade that interrupts the opposite one starts over from its own beginning, not from the
        // blend already reached.
        m_bFadeAlpha = 0;
        m_bMouseHove = true;
        StopAnimation(kFadeOutId);
        StartAnimation(kFadeElapse, kFadeFrames, kFadeInId, false);
        Invalidate();
        return;
    }
    if (event.Type == UIEVT_MOUSELEAVE && !IsAnimationRunning(kFadeOutId)) {
        m_bFadeAlpha = 0;
        m_bMouseLeave = true;
        StopAnimation(kFadeInId);
        StartAnimation(kFadeElapse, kFadeFrames, kFadeOutId, false);
        Invalidate();
        return;
    }
    if (event.Type == UIEVT_TIMER) OnTimer(static_cast<int>(event.wParam));
    CButtonUI::DoEvent(event);
}

void CFadeButtonUI::OnAnimationStep(int totalFrames, int currentFrame, int id)
{
    // Frame 15 of 30 gives 127 and frame 30 gives 255; frame 0 gives 0, which is raised to 10.
    m_bFadeAlpha = static_cast<BYTE>(static_cast<int>(static_cast<double>(currentFrame) / totalFrames * 255.0));
    if (m_bFadeAlpha == 0) m_bFadeAlpha = 10;
    Invalidate();
}

void CFadeButtonUI::PaintStatusImage(HDC hDC)
{
    UpdateFocusAndDisabledState();
    if (m_uButtonState & UISTATE_DISABLED) {
        if (DrawStateImage(hDC, m_sDisabledImage)) return;
    } else if (m_uButtonState & UISTATE_PUSHED) {
        if (DrawStateImage(hDC, m_sPushedImage)) return;
    } else if (m_uButtonState & UISTATE_FOCUSED) {
        if (DrawStateImage(hDC, m_sFocusedImage)) return;
    }
    if (m_sNormalImage.IsEmpty()) return;

    const bool fadingIn = IsAnimationRunning(kFadeInId);
    const bool fadingOut = IsAnimationRunning(kFadeOutId);
    if (!fadingIn && !fadingOut) {
        // At rest: the image the last fade ended on; the normal image when
        // that one cannot be drawn.
        if (!DrawStateImage(hDC, m_sLastImage)) DrawStateImage(hDC, m_sNormalImage);
        return;
    }
    if (m_bMouseHove) {
        m_bMouseHove = false;
        m_sLastImage = m_sHotImage;
        DrawStateImage(hDC, m_sNormalImage);
        return;
    }
    if (m_bMouseLeave) {
        m_bMouseLeave = false;
        m_sLastImage = m_sNormalImage;
        if (!DrawStateImage(hDC, m_sHotImage)) DrawStateImage(hDC, m_sNormalImage);
        return;
    }
    CUIString& outgoing = fadingOut ? m_sHotImage : m_sNormalImage;
    CUIString& incoming = fadingOut ? m_sNormalImage : m_sHotImage;
    // The two alphas add up to 255, for example 128 out and 127 in. Both names are references, so
    // a failed draw clears the member itself and later paints skip it.
    if (!outgoing.IsEmpty() && !DrawImage(hDC, outgoing, nullptr, true, 255 - m_bFadeAlpha)) outgoing.Empty();
    if (!incoming.IsEmpty() && !DrawImage(hDC, incoming, nullptr, true, m_bFadeAlpha)) incoming.Empty();
}

} // namespace SkinUI

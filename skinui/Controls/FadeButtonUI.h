#pragma once
// A button that cross-fades between its normal and hot images when the
// mouse enters (fade-in, timer 8) or leaves (fade-out, timer 9): 31 steps
// of 10 ms.
#include "Controls/ButtonUI.h"
#include "Controls/UIAnimation.h"

namespace SkinUI {

class CFadeButtonUI : public CButtonUI, public CUIAnimation {
public:
    static constexpr int kFadeInId = 8;
    static constexpr int kFadeOutId = 9;
    static constexpr int kFadeElapse = 10;
    static constexpr int kFadeFrames = 30;

    CFadeButtonUI();
    ~CFadeButtonUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"FadeButtonUI"; }
    void* GetInterface(const wchar_t* name) override;
    void DoEvent(TControlEvent& event) override;
    void PaintStatusImage(HDC hDC) override;
    void SetNormalImage(const wchar_t* image) override;
    void OnAnimationStep(int totalFrames, int currentFrame, int id) override;

    BYTE GetFadeAlpha() const { return m_bFadeAlpha; }

protected:
    // Stops the fade, whose timers are the manager's.
    void Teardown() override;

    // The image a fade ended on, shown at rest.
    CUIString m_sLastImage;
    BYTE m_bFadeAlpha;
    bool m_bMouseHove;
    bool m_bMouseLeave;
};

} // namespace SkinUI

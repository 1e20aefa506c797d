#pragma once
// A label for wrapped or single-line text whose tagged links can be
// clicked: a click on link i reports "link" with wParam i. At most eight
// links of a text are clickable.
#include "Controls/LabelUI.h"

namespace SkinUI {

class CTextUI : public CLabelUI {
public:
    static const int kMaxLinks = 8;

    CTextUI();
    ~CTextUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"TextUI"; }
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintText(HDC hDC) override;

    // The links found by the last paint.
    int GetLinkCount() const { return m_nLinks; }
    const RECT& GetLinkRect(int index) const { return m_rcLinks[index]; }
    const CUIString& GetLinkText(int index) const { return m_sLinks[index]; }
    int GetHoverLink() const { return m_nHoverLink; }

protected:
    // The link under a point, -1 for none.
    int LinkAt(POINT pt) const;

    int m_nLinks;
    RECT m_rcLinks[kMaxLinks];
    CUIString m_sLinks[kMaxLinks];
    int m_nHoverLink;
};

} // namespace SkinUI

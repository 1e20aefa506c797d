#pragma once
// The toolkit's scroll bar: two arrow buttons, a proportional thumb with a
// rail mark, and a background, each drawn by state. Alone it keeps its own
// range and position and reports "scroll"; as the vertical or horizontal bar
// of a container (its owner) every user action becomes a call of the
// owner's scrolling operations and nothing is notified. Presses repeat
// through a 50 ms control timer.
//   ScrollBarUI.cpp        state, layout of the parts, attributes
//   ScrollBarUIEvents.cpp  mouse and timer handling
//   ScrollBarUIPaint.cpp   painting the parts by state
#include "Core/ControlUI.h"

namespace SkinUI {

class CContainerUI;

class CScrollBarUI : public CControlUI {
public:
    // The parts that carry images, and the four image states of each.
    enum Part { PART_BUTTON1, PART_BUTTON2, PART_THUMB, PART_RAIL, PART_BK, PART_COUNT };
    enum ImageState { IMAGE_NORMAL, IMAGE_HOT, IMAGE_PUSHED, IMAGE_DISABLED, IMAGE_STATE_COUNT };
    // The repeat timer of a press, and its period.
    static const UINT kRepeatTimerId = 10;
    static const UINT kRepeatElapse = 50;

    CScrollBarUI();
    ~CScrollBarUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ScrollBarUI"; }
    void* GetInterface(const wchar_t* name) override;

    void SetPos(RECT rc) override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void SetFocus() override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    CContainerUI* GetOwner() const { return m_pOwner; }
    void SetOwner(CContainerUI* owner) { m_pOwner = owner; }
    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal = true);
    int GetScrollRange() const { return m_nRange; }
    void SetScrollRange(int range);
    int GetScrollPos() const { return m_nScrollPos; }
    void SetScrollPos(int pos);
    int GetLineSize() const { return m_nLineSize; }
    void SetLineSize(int size) { m_nLineSize = size; }
    bool IsShowButton1() const { return m_bShowButton1; }
    void SetShowButton1(bool show);
    bool IsShowButton2() const { return m_bShowButton2; }
    void SetShowButton2(bool show);

    const CUIString& GetImage(Part part, ImageState state) const { return m_sImages[part][state]; }
    // Stores an image description and repaints.
    void SetImage(Part part, ImageState state, const wchar_t* image);

    const CUIRect& GetButton1Rect() const { return m_rcButton1; }
    const CUIRect& GetButton2Rect() const { return m_rcButton2; }
    const CUIRect& GetThumbRect() const { return m_rcThumb; }
    UINT GetButton1State() const { return m_uButton1State; }
    UINT GetButton2State() const { return m_uButton2State; }
    UINT GetThumbState() const { return m_uThumbState; }
    int GetDragOffset() const { return m_nLastScrollOffset; }
    int GetRepeatCount() const { return m_nScrollRepeatDelay; }

protected:
    bool m_bHorizontal;
    int m_nRange;
    int m_nScrollPos;
    int m_nLineSize;
    CContainerUI* m_pOwner;
    POINT m_ptLastMouse;
    int m_nLastScrollPos;
    int m_nLastScrollOffset;
    int m_nScrollRepeatDelay;
    bool m_bShowButton1;
    CUIRect m_rcButton1;
    UINT m_uButton1State;
    bool m_bShowButton2;
    CUIRect m_rcButton2;
    UINT m_uButton2State;
    CUIRect m_rcThumb;
    UINT m_uThumbState;
    CUIString m_sImages[PART_COUNT][IMAGE_STATE_COUNT];
    // The "dest='%d,%d,%d,%d'" text of the part being painted.
    CUIString m_sImageModify;

private:
    // ScrollBarUIPaint.cpp
    // Draws one part with the image of its state, else its normal image;
    // `dest` is the part's rectangle (null: the whole bar). False when no
    // image of the part could be drawn.
    bool PaintPart(HDC hDC, Part part, UINT& state, const RECT* dest);
    void PaintButton(HDC hDC, Part part, UINT& state, const CUIRect& rc);
    void PaintThumb(HDC hDC);
    void PaintRail(HDC hDC);

    // ScrollBarUIEvents.cpp
    void PassOn(TControlEvent& event);
    void Press(POINT pt);
    void Release();
    void Drag(POINT pt);
    void Track(POINT pt);
    void Tick();
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    // -1 before the thumb (above or left of it), 1 after it, 0 level with it.
    int SideOfThumb(POINT pt) const;
    // "scroll" for a bar of its own (a manager and no owner).
    void NotifyScroll();
    // How far the thumb can travel along the bar, in pixels.
    int ThumbTravel() const;
};

} // namespace SkinUI

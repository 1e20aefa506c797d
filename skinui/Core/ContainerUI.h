#pragma once
// The base of every control with children: an ordered list of children laid
// over the client area (the position less the inset), clipped and painted
// inside it, searched by hit tests and reached by keyboard and wheel
// scrolling, with an optional vertical and horizontal scroll bar of its own.
// Children marked "float" are placed by their own fixed position instead.
//   ContainerUI.cpp         the child list, visibility, placement
//   ContainerUIScroll.cpp   scroll bars and every scroll operation
//   ContainerUIInput.cpp    events, hit tests and attributes
//   ContainerUIPaint.cpp    painting
#include "Core/ControlUI.h"
#include "Core/IContainerUI.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

class CScrollBarUI;
class CDispatchGuard;

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ContainerUI"; }
    void* GetInterface(const wchar_t* name) override;

    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override { return m_items.GetSize(); }
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    // Every child and bar, and this container, let go of a manager that
    // was deleted.
    void ForgetManager() override;
    void SetPos(RECT rc) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetMouseEnabled(bool enabled = true) override;
    CControlUI* FindControl(FindControlProc proc, void* data, UINT flags) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    virtual CUIRect GetInset() const { return m_rcInset; }
    virtual void SetInset(RECT rc);
    virtual int GetChildPadding() const { return m_iChildPadding; }
    virtual void SetChildPadding(int padding);
    virtual bool IsAutoDestroy() const { return m_bAutoDestroy; }
    virtual void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }
    virtual bool IsDelayedDestroy() const { return m_bDelayedDestroy; }
    virtual void SetDelayedDestroy(bool delayed) { m_bDelayedDestroy = delayed; }
    virtual bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    virtual void SetMouseChildEnabled(bool enabled = true) { m_bMouseChildEnabled = enabled; }
    // The first child from `index` in the given direction that is a visible,
    // enabled list item; -1 when there is none.
    virtual int FindSelectable(int index, bool forward = true) const;

    // Scroll positions and ranges: cx horizontal, cy vertical.
    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE pos);
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void PageLeft();
    virtual void PageRight();
    virtual void HomeLeft();
    virtual void EndRight();
    // Creates or removes each scroll bar.
    virtual void EnableScrollBar(bool vertical = true, bool horizontal = false);
    virtual CScrollBarUI* GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
    virtual CScrollBarUI* GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }

    // Places one floating child by its fixed position (and relative
    // placement) inside this container.
    virtual void SetFloatPos(int index);
    // Places, shows or hides the scroll bars after a layout over the client
    // rectangle rc that needed cyRequired pixels of height.
    virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);

protected:
    // Ends the children (at once) and the scroll bars, then the base.
    void Teardown() override;

    // The child at an index of this container's own list. The container's
    // own work goes through it, not through GetItemAt: a subclass may answer
    // GetItemAt with the children of another container (the list answers
    // with its rows).
    CControlUI* ChildAt(int index) const { return static_cast<CControlUI*>(m_items.GetAt(index)); }
    // The position less the inset, and less the visible scroll bars.
    CUIRect ClientRect() const;
    CUIRect InsetRect() const;
    // Sets the bars the caller holds to `pos`, each as far as it goes, and
    // gives how far each moved. A bar places itself again, and its size
    // handler may end this container or turn a bar off: the caller holds
    // the bars and the guard from before, and reads nothing of this
    // container on when the guard finds it gone (DispatchScope.h).
    static SIZE MoveScrollBars(CScrollBarUI* vertical, CScrollBarUI* horizontal, SIZE pos,
                               const CDispatchGuard& guard);

    CUIPtrArray m_items;
    CUIRect m_rcInset;
    int m_iChildPadding;
    bool m_bAutoDestroy;
    bool m_bDelayedDestroy;
    bool m_bMouseChildEnabled;
    bool m_bScrollProcess;
    CScrollBarUI* m_pVerticalScrollBar;
    CScrollBarUI* m_pHorizontalScrollBar;

private:
    friend class CChildWalk;
    bool Attach(CControlUI* control);
    // Children are visible only while this container is.
    void PassVisibilityOn();
    // Removed with delayed destroy: detached and queued for the manager's
    // clean-up; otherwise ended (CControlUI::Destroy).
    void DestroyChild(CControlUI* control);
    void EndChildren();
    // A vertical line: the default font's height and 8 pixels.
    int LineHeight() const;
    // A page: the client height (width) the container shows.
    int PageHeight() const;
    int PageWidth() const;
    CScrollBarUI* NewScrollBar(bool horizontal);
};

} // namespace SkinUI

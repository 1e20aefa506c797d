#pragma once
// A control with an ordered list of children, laid over its client area (its
// position less the inset). Children marked "float" are placed by their own
// fixed position instead. Scroll bars, the container's own attributes and
// the stacking layouts are not part of this class yet.
#include "Core/ControlUI.h"
#include "Core/IContainerUI.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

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
    void SetPos(RECT rc) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    CControlUI* FindControl(FindControlProc proc, void* data, UINT flags) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    CUIRect GetInset() const { return m_rcInset; }
    void SetInset(RECT rc);
    bool IsAutoDestroy() const { return m_bAutoDestroy; }
    void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }
    bool IsDelayedDestroy() const { return m_bDelayedDestroy; }
    void SetDelayedDestroy(bool delayed) { m_bDelayedDestroy = delayed; }
    bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    void SetMouseChildEnabled(bool enabled) { m_bMouseChildEnabled = enabled; }
    // Places one floating child by its fixed position (and relative
    // placement) inside this container.
    void SetFloatPos(int index);

protected:
    CUIPtrArray m_items;
    CUIRect m_rcInset;
    bool m_bAutoDestroy;
    bool m_bDelayedDestroy;
    bool m_bMouseChildEnabled;

private:
    bool Attach(CControlUI* control);
    // Children are visible only while this container is.
    void PassVisibilityOn();
    void DestroyChild(CControlUI* control);
};

} // namespace SkinUI

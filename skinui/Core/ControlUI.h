#pragma once
// The base of every control: a windowless object in a tree owned by one
// paint manager. It holds the control's name, text, geometry and layout
// limits, colours, border, background image, visibility and enabling,
// user data, effect records, delegate lists and animation timers; it parses
// skin attributes, takes part in hit tests and events, and paints itself
// into the paint manager's off-screen bitmap.
//
// A control ends in two steps (DispatchScope.h): Destroy ends it as other
// code sees it (Teardown: what it holds outside itself, OnDestroy, its
// manager's tables) and deletes it once no dispatch is in progress, since
// code further down the stack may still hold it. A control deleted without
// Destroy ends in its destructor.
#include <windows.h>

#include <atomic>

#include "Core/ControlTypes.h"
#include "Core/DelegateList.h"
#include "Core/SkinTimerList.h"
#include "Core/UIEvent.h"
#include "Utils/UIRect.h"
#include "Utils/UIString.h"
#include "Utils/UIStringMap.h"

namespace SkinUI {

class CPaintManagerUI;
class CControlUI;
class CActionRecord;
struct tagTActionGroup;
struct tagTProperty;

// A FindControl callback: answers the control that ends the search, or null
// to go on.
typedef CControlUI*(CALLBACK* FindControlProc)(CControlUI* control, void* data);

class CControlUI {
public:
    CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual ~CControlUI();

    // Ends the control at once and deletes it when the thread's message loop
    // gets to it with no dispatch in progress (DispatchScope.h). The control
    // should be out of its parent's list already. Nothing happens to a
    // control that is ending or has ended.
    static void Destroy(CControlUI* control);
    // Destroy has begun on it: it dispatches nothing more and is freed soon.
    bool IsDestroyed() const { return m_bDestroyed; }
    // A number that no other control of the process ever has: a
    // notification sent from another thread names its sender by it.
    unsigned long long GetId() const { return m_nId; }

    virtual CUIString GetName() const { return m_sName; }
    virtual void SetName(const wchar_t* name) { m_sName = name; }

    virtual const wchar_t* GetClass() const { return L"ControlUI"; }
    virtual void* GetInterface(const wchar_t* name);

    virtual UINT GetControlFlags() const { return 0; }
    virtual bool Activate() { return IsVisible() && IsEnabled(); }

    virtual CPaintManagerUI* GetManager() const { return m_pManager; }
    // Moving to another manager (or to none) leaves the tables of the one
    // before (LeaveManager).
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
    // The manager was deleted outright by its owner (its memory is gone):
    // this control and what hangs below it forget it without calling it.
    virtual void ForgetManager();
    virtual CControlUI* GetParent() const { return m_pParent; }

    virtual CUIString GetText() const { return m_sText; }
    virtual void SetText(const wchar_t* text);

    virtual const CUIRect& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc);
    virtual int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
    virtual int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
    virtual int GetX() const { return m_rcItem.left; }
    virtual int GetY() const { return m_rcItem.top; }
    virtual CUIRect GetPadding() const { return m_rcPadding; }
    virtual void SetPadding(RECT rc);
    virtual SIZE GetFixedXY() const { return m_cXY; }
    virtual void SetFixedXY(SIZE xy);
    virtual int GetFixedWidth() const { return m_cxFixed; }
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const { return m_cyFixed; }
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const { return m_cxMin; }
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const { return m_cxMax; }
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const { return m_cyMin; }
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const { return m_cyMax; }
    virtual void SetMaxHeight(int cy);
    virtual void SetRelativePos(int moveX, int moveY, int zoomX, int zoomY);
    virtual void SetRelativeParentSize(SIZE sz) { m_tRelativePos.szParent = sz; }
    virtual TRelativePos GetRelativePos() const { return m_tRelativePos; }
    virtual bool IsRelativePos() const { return m_tRelativePos.bRelative; }

    virtual CUIString GetToolTip() const { return m_sToolTip; }
    virtual void SetToolTip(const wchar_t* text) { m_sToolTip = text; }
    virtual wchar_t GetShortcut() const { return m_chShortcut; }
    virtual void SetShortcut(wchar_t ch) { m_chShortcut = ch; }
    virtual bool IsContextMenuUsed() const { return m_bMenuUsed; }
    virtual void SetContextMenuUsed(bool used) { m_bMenuUsed = used; }
    virtual const CUIString& GetUserData() const { return m_sUserData; }
    virtual void SetUserData(const wchar_t* text) { m_sUserData = text; }
    virtual int GetUserNum() const { return m_iUserNum; }
    virtual void SetUserNum(int n) { m_iUserNum = n; }
    virtual UINT_PTR GetTag() const { return m_pTag; }
    virtual void SetTag(UINT_PTR tag) { m_pTag = tag; }

    virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    virtual bool IsVisibleSelf() const { return m_bVisible; }
    virtual void SetVisible(bool visible = true);
    // Set by a parent that shows or hides all its children.
    virtual void SetInternVisible(bool visible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual bool IsRandom() const { return m_bRandom; }
    virtual void SetEnabled(bool enabled = true);
    virtual void SetRandom(bool random);
    virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool enabled = true) { m_bMouseEnabled = enabled; }
    virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    virtual void SetKeyboardEnabled(bool enabled = true) { m_bKeyboardEnabled = enabled; }
    virtual bool IsFocused() const { return m_bFocused; }
    // Asks the paint manager to give this control the focus.
    virtual void SetFocus();
    virtual bool IsFloat() const { return m_bFloat; }
    virtual void SetFloat(bool floating = true);

    virtual CUIString GetStyleName() const { return m_sStyleName; }
    virtual void ApplyStyle(const wchar_t* styleName, CPaintManagerUI* manager);
    // ControlUIActions.cpp: the action groups named in `groups` ("a|b")
    // start on this control's notifications or events and animate its
    // properties. Uses the control's manager, else `manager`.
    virtual void SetAction(const wchar_t* groups, CPaintManagerUI* manager);
    // One step of a property (its timer's elapsed time), written into the
    // control.
    virtual void SetAnimProperty(CSkinTimerBase* timer, tagTProperty* property);
    // One step of every property of the group that keeps the group's timing.
    virtual void ApplyActionGroup(CSkinTimerBase* timer, tagTActionGroup* group);
    // Start the record's group (the one of its name in the manager's script
    // now, else the one it holds) on this control; both answer true.
    virtual bool OnActionNotify(TNotifyMsg* msg, CActionRecord* record);
    virtual bool OnActionEvent(TControlEvent* event, CActionRecord* record);

    // With the hit-test flag `data` points to a POINT in client coordinates.
    virtual CControlUI* FindControl(FindControlProc proc, void* data, UINT flags);

    // Called once the control hangs in a tree with a manager.
    virtual void Init();
    virtual void DoInit() {}

    // Runs the OnEvent delegates; DoEvent follows only when all of them agree.
    virtual void Event(TControlEvent& event);
    virtual void DoEvent(TControlEvent& event);

    virtual void SetAttribute(const wchar_t* name, const wchar_t* value);
    virtual TUIAttrValue GetAttribute(const wchar_t* name) const;

    virtual SIZE EstimateSize(SIZE available);

    virtual void DoPaint(HDC hDC, const RECT& rcPaint);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC) {}
    virtual void PaintText(HDC hDC) {}
    virtual void PaintBorder(HDC hDC);
    virtual void DoPostPaint(HDC hDC, const RECT& rcPaint) {}

    virtual CUIString GetEffectsStyle() const { return m_sEffectsStyle; }
    virtual void SetAnimEffects(bool enabled) { m_bAnimEffects = enabled; }
    virtual bool GetAnimEffects() const { return m_bAnimEffects; }
    virtual void SetEffectsZoom(int zoom) { m_tCurEffects.iZoom = zoom; }
    virtual int GetEffectsZoom() const { return m_tCurEffects.iZoom; }
    virtual void SetEffectsFillingBK(DWORD color) { m_tCurEffects.dwFillingBkColor = color; }
    virtual DWORD GetEffectsFillingBK() const { return m_tCurEffects.dwFillingBkColor; }
    virtual void SetEffectsOffsetX(int x) { m_tCurEffects.iOffsetX = x; }
    virtual int GetEffectsOffsetX() const { return m_tCurEffects.iOffsetX; }
    virtual void SetEffectsOffsetY(int y) { m_tCurEffects.iOffsetY = y; }
    virtual int GetEffectsOffsetY() const { return m_tCurEffects.iOffsetY; }
    virtual void SetEffectsAlpha(int alpha) { m_tCurEffects.iAlpha = alpha; }
    virtual int GetEffectsAlpha() const { return m_tCurEffects.iAlpha; }
    virtual void SetEffectsRotation(float rotation) { m_tCurEffects.fRotation = rotation; }
    virtual float GetEffectsRotation() const { return m_tCurEffects.fRotation; }
    virtual void SetEffectsNeedTimer(int ms) { m_tCurEffects.iNeedTimer = ms; }
    virtual int GetEffectsNeedTimer() const { return m_tCurEffects.iNeedTimer; }
    virtual TEffectRecord* GetCurEffects() { return &m_tCurEffects; }
    virtual TEffectRecord* GetMouseInEffect() { return &m_tMouseInEffects; }
    virtual TEffectRecord* GetMouseOutEffect() { return &m_tMouseOutEffects; }
    virtual TEffectRecord* GetMouseClickEffect() { return &m_tMouseClickEffects; }
    virtual void TriggerEffects(TEffectRecord* record = nullptr);
    // Fills `record` from an effect description (or the name of an effects
    // style); the record is enabled afterwards.
    virtual void SetEffectsStyle(const wchar_t* text, TEffectRecord* record);

    // Repaints the visible part of the control (clipped by its ancestors).
    void Invalidate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void NeedParentUpdate();
    DWORD GetAdjustColor(DWORD color) const;
    // Draws an image description over this control (item and paint
    // rectangles); false when an image it names cannot be had.
    bool DrawImage(HDC hDC, const wchar_t* image, const wchar_t* modify = nullptr, bool ownAlpha = false,
                   int fadeOverride = 255);

    DWORD GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(DWORD color);
    DWORD GetBkColor2() const { return m_dwBackColor2; }
    DWORD GetBkColor3() const { return m_dwBackColor3; }
    DWORD GetDisabledBkColor() const { return m_dwDisabledBkColor; }
    const CUIString& GetBkImage() const { return m_sBkImage; }
    void SetBkImage(const wchar_t* image);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD color);
    DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
    bool IsColorHSL() const { return m_bColorHSL; }
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBorderSize(int size);
    const CUIRect& GetBorderSides() const { return m_rcBorderSize; }
    int GetBorderStyle() const { return m_nBorderStyle; }
    SIZE GetBorderRound() const { return m_cxyBorderRound; }
    void SetBorderRound(SIZE cxy);
    const CUIRect& GetPaintRect() const { return m_rcPaint; }

    void SetVirtualWnd(const wchar_t* name);
    // The control's own virtual-window name, else the nearest ancestor's.
    CUIString GetVirtualWnd() const;

    // Applies name="value" pairs separated by single spaces; returns this,
    // or null when a handler called by an attribute destroyed this control
    // or its window (the remaining pairs are then not applied).
    CControlUI* ApplyAttributeList(const wchar_t* list);

    static CControlUI* CreateControl();

    // Handlers hung on the control's life and input. OnNotify sees the
    // control's notifications before its window does (CPaintManagerUI).
    CDelegateList OnInit;
    CDelegateList OnDestroy;
    CDelegateList OnSize;
    CDelegateList OnEvent;
    CDelegateList OnNotify;

protected:
    // Lets go of everything outside the control as other code sees it, once,
    // before it is freed: a subclass ends what it owns (its children, a
    // native window, a hosted object) and then calls its base; the base runs
    // OnDestroy, leaves the manager's tables and empties the delegate lists.
    // The fields that name what the control held stay as they were until it
    // is freed (DispatchScope.h). A subclass that overrides it calls
    // TeardownBeforeDelete from its destructor, for a control deleted
    // without Destroy; for one that went through Destroy that does nothing.
    virtual void Teardown();
    void TeardownBeforeDelete();
    // Leaves every table of `manager` that holds this control: the
    // manager's own (focus, hover, press, timers, names, post-paint) and
    // what a subclass joined (a filter, an accelerator, an option group),
    // which it leaves and then calls its base. Runs at the control's end and
    // whenever it moves to another manager or to none. A subclass that
    // overrides it calls TeardownBeforeDelete from its destructor, as for
    // Teardown.
    virtual void LeaveManager(CPaintManagerUI* manager);

    bool m_bAnimEffects;
    CUIString m_sEffectsStyle;
    TEffectRecord m_tCurEffects;
    TEffectRecord m_tMouseInEffects;
    TEffectRecord m_tMouseOutEffects;
    TEffectRecord m_tMouseClickEffects;

    // Property-animation timers owned by the control, and its action records
    // by group name.
    CSkinTimerList m_aTimers;
    CActionRecord* m_pCurAction;
    CUIStringMap m_mActionRecords;

    CPaintManagerUI* m_pManager;
    CControlUI* m_pParent;
    CUIString m_sVirtualWnd;
    CUIString m_sName;
    bool m_bUpdateNeeded;
    bool m_bMenuUsed;
    CUIRect m_rcItem;
    CUIRect m_rcPadding;
    SIZE m_cXY;
    int m_cxFixed;
    int m_cyFixed;
    int m_cxMin;
    int m_cyMin;
    int m_cxMax;
    int m_cyMax;
    bool m_bVisible;
    bool m_bInternVisible;
    bool m_bEnabled;
    bool m_bRandom;
    bool m_bMouseEnabled;
    bool m_bKeyboardEnabled;
    bool m_bFocused;
    bool m_bFloat;
    bool m_bSetPos;
    TRelativePos m_tRelativePos;

    CUIString m_sStyleName;
    CUIString m_sText;
    CUIString m_sToolTip;
    wchar_t m_chShortcut;
    CUIString m_sUserData;
    int m_iUserNum;
    UINT_PTR m_pTag;

    DWORD m_dwBackColor;
    DWORD m_dwBackColor2;
    DWORD m_dwBackColor3;
    DWORD m_dwDisabledBkColor;
    CUIString m_sBkImage;
    CUIString m_sForeImage;
    DWORD m_dwBorderColor;
    DWORD m_dwFocusBorderColor;
    bool m_bColorHSL;
    int m_nBorderSize;
    int m_nBorderStyle;
    SIZE m_cxyBorderRound;
    CUIRect m_rcPaint;
    CUIRect m_rcBorderSize;

    // The background image description with the animated number(s) after
    // "source='", "dest='", "corner='", "fade='" or "mask='" replaced by the
    // property's value at this step; a description without the key comes
    // back unchanged.
    CUIString ReplaceImageSource(const wchar_t* image, tagTProperty* property, int step, int steps);
    CUIString ReplaceImageDest(const wchar_t* image, tagTProperty* property, int step, int steps);
    CUIString ReplaceImageCorner(const wchar_t* image, tagTProperty* property, int step, int steps);
    CUIString ReplaceImageFade(const wchar_t* image, tagTProperty* property, int step, int steps);
    CUIString ReplaceImageMask(const wchar_t* image, tagTProperty* property, int step, int steps);

    // The two effect grammars: key='value' pairs with full settings, and the
    // short "anim"/"offset" form. Both leave the record enabled.
    static void ParseFullEffects(const wchar_t* text, TEffectRecord* record);
    static void ParseSimpleEffects(const wchar_t* text, TEffectRecord* record);

    // Stores a visual field and repaints, only when the value changed.
    template <typename Field, typename Value>
    void SetAndInvalidate(Field& field, const Value& value)
    {
        if (field == value) return;
        field = value;
        Invalidate();
    }

private:
    friend class CQueuedControls;
    friend class CPaintManagerUI;

    void TeardownOnce();
    static void DeleteDestroyed(void* control, void*);

    bool m_bDestroyed;
    const unsigned long long m_nId;
    // A queued notification names it (QueuedControls.h; under its lock).
    bool m_bQueued = false;
    // Ended and not yet freed, it is on its manager's list of such controls
    // (CPaintManagerUI::NoteEnded): a manager deleted first makes them
    // forget it, so the pointer a control keeps is never one to freed
    // memory.
    CControlUI* m_pPrevEnded = nullptr;
    CControlUI* m_pNextEnded = nullptr;

    // ControlUIActions.cpp
    tagTActionGroup* CurrentGroup(CActionRecord* record) const;
    void StartActionGroup(CActionRecord* record, tagTActionGroup* group);
    void CreateActionTimers(CActionRecord* record);
    void WriteAnimProperty(CSkinTimerBase* timer, tagTProperty* property);
    CUIString ReplaceImageNumbers(const wchar_t* image, const wchar_t* key, tagTProperty* property, int step,
                                  int steps);
    void FreeActionRecords();


    // The five painting steps in their order.
    void PaintSteps(HDC hDC);
    void LayoutChanged();
    // Stores a size limit; negative and unchanged values are ignored.
    void SetLimit(int& field, int value);
};

} // namespace SkinUI

#pragma once
// One paint manager per skinned window. It owns the window's control tree,
// turns the window's messages into control events, paints the tree through
// an off-screen bitmap, delivers notifications to the window, multiplexes
// control timers onto the window and keeps the keyboard focus among the
// controls. The class's behaviour is spread over several source files:
//   PaintManagerUI.cpp          lifecycle, the control tree, lists
//   PaintManagerUIMessages.cpp  message loop and message handling
//   PaintManagerUIMouse.cpp     mouse dispatch, capture and tooltips
//   PaintManagerUIPaint.cpp     painting
//   PaintManagerUINotify.cpp    notifications, timers and focus
//   PaintManagerUIResources.cpp where skin files come from
//   PaintManagerUIWindow.cpp    window geometry from the skin
//   PaintManagerUIEffects.cpp   effects styles and the action script
//   PaintManagerUIShared.cpp    parent resource manager, default colours,
//                               default attribute lists, option groups
//   PaintManagerUIFonts.cpp     fonts
//   PaintManagerUIImages.cpp    images
//   PaintManagerUIStyles.cpp    style sheets
//   PaintManagerUIAnimation.cpp effect jobs and the hand-over to the effect player
#include <windows.h>
#include <commctrl.h>

#include "Core/NotifyMsg.h"
#include "Core/UIFontInfo.h"
#include "Core/UIEvent.h"
#include "Core/UIInterfaces.h"
#include "Utils/UIPtrArray.h"
#include "Utils/UIRect.h"
#include "Utils/UIString.h"
#include "Utils/UIStringMap.h"

namespace SkinUI {

class CControlUI;
struct tagTActionGroup;
struct TImageInfo;
struct TSharedImageKind;
class CSharedImage;
struct tagTEffectParams;
struct ZipHandle;

// Private window messages of the toolkit.
const UINT WM_SKINUI_CLEANUP = WM_APP + 1;  // destroy the controls queued for delayed destruction
const UINT WM_SKINUI_EFFECT = 0xA90;        // drives the effect player frame by frame
const UINT WM_SKINUI_STYLESHEET = 0xA91;    // broadcasts a style-sheet switch

// Lifetimes: a manager whose window is destroyed retires at once (it leaves
// the process-wide list, dispatches nothing more and calls the window no
// more, whose handle it keeps) and is deleted by its owner, held back until
// no dispatch is in progress when the owner deletes it from the window's
// final message (DispatchScope.h). The controls of its tree end with it,
// and every control that ended naming it forgets it then.
class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // The module that toolkit windows are registered and created with.
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    // The folder of the program file with its trailing backslash; empty
    // while no instance is set.
    static CUIString GetInstancePath();

    // Where skin files come from, shared by every window: a folder, a zip
    // file in it, or a zip held in memory (PaintManagerUIResources.cpp).
    static void SetResourceInstance(HINSTANCE instance);
    // The module that resources are looked up in: the resource instance,
    // else the instance.
    static HINSTANCE GetResourceInstance();
    // Null empties it; a backslash is appended unless it ends in "\" or "/".
    static void SetResourcePath(const wchar_t* folder);
    static CUIString GetResourcePath();
    // Opens folder + name as the resource zip (the same name again changes
    // nothing); null or empty goes back to the folder.
    static void SetResourceZip(const wchar_t* name);
    // The zip's name; "membuffer" for a zip held in memory.
    static CUIString GetResourceZip();
    // Copies a zip (a program resource) into the process-wide zip buffer;
    // SetResourceZipMemory then opens it.
    static void SetResourceZipBuffer(const void* data, unsigned size);
    static void SetResourceZipMemory(unsigned size);
    // True while skin files are read from the resource zip.
    static bool IsResourceZip();
    // The open resource zip, kept for the life of the process; null when
    // there is none or it could not be opened.
    static ZipHandle* GetResourceZipHandle();

    // The process's message loop: runs until WM_QUIT.
    static void MessageLoop();
    // Offers a queued message to the managers' accelerators and
    // pre-translation; true when one of them consumed it.
    static bool TranslateMessage(const MSG* pMsg);
    // MK_ bits of the current mouse buttons and modifier keys.
    static WORD MapKeyState();

    // Binds the manager to its window and joins the process-wide list that
    // the message loop consults.
    void Init(HWND hWnd);
    // The managers of a window that is being destroyed retire: called with
    // its last message (CWindowWnd does; a manager also retires when it sees
    // WM_NCDESTROY itself). Up to `room` of them are listed in `retired`;
    // the answer is how many there were.
    static int RetireManagersOf(HWND hWnd, CPaintManagerUI** retired = nullptr, int room = 0);
    // A number that no other manager of the process ever has: a
    // notification sent from another thread names its window by it.
    unsigned long long GetId() const { return m_nId; }
    HWND GetPaintWindow() const { return m_hWndPaint; }
    HDC GetPaintDC() const { return m_hDcPaint; }
    HDC GetOffscreenDC() const { return m_hDcOffscreen; }
    POINT GetMousePos() const { return m_ptLastMousePos; }
    bool IsCaptured() const { return m_bMouseCapture; }
    // Ends the capture taken when a mouse button went down: a control that
    // hands the mouse on to a window of its own (the edit) calls it. The
    // press ends with it, quietly: the control asked for it.
    void ReleaseMouseCapture()
    {
        m_pEventClick = nullptr;
        m_bMouseCapture = false;
        ::ReleaseCapture();
    }

    // Set by a windowless control that captures the mouse for itself (the
    // rich edit's text services), so the manager's own hover and button
    // handling keeps out of its way.
    void SetCaptured(bool captured) { m_bMouseCapture = captured; }

    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate() { m_bUpdateNeeded = true; }
    void Invalidate(const RECT& rc);

    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMinInfo(int cx, int cy);
    SIZE GetMaxInfo() const { return m_szMaxWindow; }
    void SetMaxInfo(int cx, int cy);
    bool IsShowUpdateRect() const { return m_bShowUpdateRect; }
    void SetShowUpdateRect(bool show) { m_bShowUpdateRect = show; }
    bool IsOffscreenPaint() const { return m_bOffscreenPaint; }
    void SetOffscreenPaint(bool offscreen) { m_bOffscreenPaint = offscreen; }
    // The window's own pixels under the first paint become the background
    // of every later paint.
    bool IsBackgroundCopy() const { return m_bBackgroundCopy; }
    void SetBackgroundCopy(bool copy) { m_bBackgroundCopy = copy; }
    BYTE GetTransparent() const { return m_nOpacity; }
    void SetTransparent(int alpha);

    // PaintManagerUIAnimation.cpp: hands a copy of an effect job to the
    // process's effect player and invalidates the window, whose next paint
    // starts the effect.
    bool AddAnimationJob(const tagTEffectParams& params);

    // PaintManagerUIWindow.cpp: the window's geometry from the skin. The
    // caption's left and right are margins from the client edges, its top
    // and bottom absolute; inside it the window is dragged.
    const CUIRect& GetCaptionRect() const { return m_rcCaption; }
    void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    void SetRoundCorner(int cx, int cy);
    // The paint window's region rounded as the skin's corners say, at its
    // present size (nothing for a minimised window). Square corners make no
    // region, unless `withoutCorner`: the window then takes its rectangle
    // as its region (as the main window does).
    void ApplyRoundCorner(bool withoutCorner = false) const;
    const CUIRect& GetSizeBox() const { return m_rcSizeBox; }
    void SetSizeBox(const RECT& rc) { m_rcSizeBox = rc; }
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    // Stored; while no root is attached the window takes the size at once.
    void SetInitSize(int cx, int cy);
    bool IsBackgroundTransparent() const { return m_bBackgroundTransparent; }
    void SetBackgroundTransparent(bool transparent) { m_bBackgroundTransparent = transparent; }

    // PaintManagerUIEffects.cpp: named effect descriptions and the action
    // script, filled by the dialog builder. A name defined twice keeps its
    // first effects style; a second action group of one name is refused.
    bool AddEffectsStyle(const wchar_t* name, const wchar_t* value);
    // This manager's style of that name, else its parent's; empty when none.
    CUIString GetEffectsStyle(const wchar_t* name);
    void RemoveAllEffectStyle();
    bool AddActionNotify(const wchar_t* name, const wchar_t* msgValue, int interval, int timer, bool reverse,
                         bool loop, bool autoStart);
    bool AddActionEvent(const wchar_t* name, int eventId, int interval, int timer, bool reverse, bool loop,
                        bool autoStart);
    // Adds a property to the group named like `group` (which may be a record
    // of another manager); false when that group does not exist here.
    bool AddProperty(const tagTActionGroup* group, const wchar_t* name, const wchar_t* type, const wchar_t* start,
                     const wchar_t* end, int interval, int timer, bool reverse, bool loop, bool autoStart);
    tagTActionGroup* GetActionGroup(const wchar_t* name);
    void RemoveAllActionGroups();

    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return m_pRoot; }
    // Forgets a control that is going away, or moving to another manager.
    void ReleaseControl(CControlUI* control);
    // The control hangs in this manager's tree (its parents lead to the
    // root) and neither it nor a parent of it has ended: only such a
    // control joins a table of the manager that its end must leave.
    bool IsInTree(const CControlUI* control) const;
    // The control registered under a name (AttachDialog, containers' Add).
    CControlUI* FindControl(const wchar_t* name);
    // The topmost visible, hit-testable control under a client point.
    CControlUI* FindControlAt(POINT pt) const;
    // Sends the event to every control below `control`, depth first.
    void BroadcastEvent(TControlEvent& event, CControlUI* control);
    // FindControl callback that enters each named control in the manager's
    // name table (data: the manager).
    static CControlUI* CALLBACK RegisterControlName(CControlUI* control, void* data);
    // Queues a detached control for destruction on WM_SKINUI_CLEANUP.
    bool AddDelayedCleanup(CControlUI* control);

    CControlUI* GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI* control);
    void SetFocusNeeded(CControlUI* control);
    bool SetNextTabControl(bool forward = true);

    // Only for a control of this manager's tree that has not ended
    // (IsInTree): one that is being built, or was dropped from a tree, has
    // no timer that could outlive it.
    bool SetTimer(CControlUI* control, UINT localId, UINT elapse);
    bool KillTimer(CControlUI* control, UINT localId);
    void KillControlTimers(CControlUI* control);
    void RemoveAllTimers();

    // Synchronous notifications run before the call returns, on this
    // manager's window thread (a call from another thread waits for it, so
    // the window thread must never wait for such a thread without letting
    // sent messages through, e.g. MsgWaitForMultipleObjects with
    // QS_SENDMESSAGE). Asynchronous ones are queued and go out with the
    // window's next message.
    void SendNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool async = false);
    void SendNotify(TNotifyMsg& msg, bool async = false);
    // Queues a notification whose lParam names the control `item` (a
    // calendar's day): when it goes out, lParam is that control, or 0 when
    // it has ended meanwhile, and the sender likewise. A queued notification
    // names controls by id, never by a pointer that may be freed by then.
    void QueueNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam, CControlUI* item);
    bool IsUsedVirtualWnd() const { return m_bUsedVirtualWnd; }
    void UsedVirtualWnd(bool used) { m_bUsedVirtualWnd = used; }

    bool AddNotifier(INotifyUI* notifier) { return m_aNotifiers.Add(notifier); }
    bool RemoveNotifier(INotifyUI* notifier) { return RemoveFrom(m_aNotifiers, notifier); }
    bool AddPreMessageFilter(IMessageFilterUI* filter) { return m_aPreMessageFilters.Add(filter); }
    bool RemovePreMessageFilter(IMessageFilterUI* filter) { return RemoveFrom(m_aPreMessageFilters, filter); }
    bool AddMessageFilter(IMessageFilterUI* filter) { return m_aMessageFilters.Add(filter); }
    bool RemoveMessageFilter(IMessageFilterUI* filter) { return RemoveFrom(m_aMessageFilters, filter); }
    bool AddPostPaint(CControlUI* control)
    {
        return IsInTree(control) && m_aPostPaintControls.Add(control);
    }
    bool RemovePostPaint(CControlUI* control) { return RemoveFrom(m_aPostPaintControls, control); }
    bool AddTranslateAccelerator(ITranslateAccelerator* accelerator) { return m_aTranslateAccelerators.Add(accelerator); }
    bool RemoveTranslateAccelerator(ITranslateAccelerator* accelerator)
    {
        return RemoveFrom(m_aTranslateAccelerators, accelerator);
    }

    // Offered every queued message of the window by the message loop.
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    // The window's message processing; true when the message was handled and
    // lRes is the answer. A handler that destroyed this manager (and its
    // window) makes the answer true, so the caller touches nothing more.
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    // Shared resources. Every lookup that misses here goes on to the parent
    // resource manager, so popups share their owner window's skin.
    // PaintManagerUIShared.cpp
    // False for this manager itself or one whose parent chain reaches it.
    bool SetParentResourceManager(CPaintManagerUI* manager);
    CPaintManagerUI* GetParentResourceManager() const { return m_pParentResourcePM; }
    // Default colours (ARGB) of the top manager of the parent chain.
    DWORD GetDefaultDisabledColor() const;
    void SetDefaultDisabledColor(DWORD color) { m_dwDefaultDisabledColor = color; }
    DWORD GetDefaultFontColor() const;
    void SetDefaultFontColor(DWORD color) { m_dwDefaultFontColor = color; }
    DWORD GetDefaultLinkFontColor() const;
    void SetDefaultLinkFontColor(DWORD color) { m_dwDefaultLinkFontColor = color; }
    DWORD GetDefaultLinkHoverFontColor() const;
    void SetDefaultLinkHoverFontColor(DWORD color) { m_dwDefaultLinkHoverFontColor = color; }
    DWORD GetDefaultSelectedBkColor() const;
    void SetDefaultSelectedBkColor(DWORD color) { m_dwDefaultSelectedBkColor = color; }
    // The attribute text of a skin element name ("Button"); the first
    // definition of a name stays.
    void SetDefaultAttributes(const wchar_t* controlName, const wchar_t* attributes);
    const wchar_t* GetDefaultAttributes(const wchar_t* controlName) const;
    void RemoveAllDefaultAttributeList();
    // Option (radio) groups; the manager does not own the controls, and
    // takes only controls of its tree (IsInTree).
    bool AddOptionGroup(const wchar_t* groupName, CControlUI* control);
    CUIPtrArray* GetOptionGroup(const wchar_t* groupName);
    void RemoveOptionGroup(const wchar_t* groupName, CControlUI* control);
    void RemoveAllOptionGroups();

    // PaintManagerUIFonts.cpp
    void SetDefaultFont(const wchar_t* face, int size, bool bold, bool underline, bool italic);
    TUIFontInfo* GetDefaultFontInfo();
    HFONT AddFont(const wchar_t* face, int size, bool bold, bool underline, bool italic);
    // Stores at an index of 0..511 (gaps stay empty).
    HFONT AddFontAt(int index, const wchar_t* face, int size, bool bold, bool underline, bool italic);
    HFONT FindFont(const wchar_t* face, int size, bool bold, bool underline, bool italic) const;
    // The font at an index; any index without a font gives the default font.
    TUIFontInfo* GetFontInfo(int index);
    TUIFontInfo* GetFontInfo(HFONT font);
    HFONT GetFont(int index) { return GetFontInfo(index)->hFont; }
    void RemoveAllFonts();

    // PaintManagerUIImages.cpp
    // The image registered under `name` here or in a parent, or null.
    TImageInfo* GetImage(const wchar_t* name);
    // GetImage, else AddImage.
    TImageInfo* GetImageEx(const wchar_t* name, const wchar_t* type = nullptr, DWORD mask = 0);
    // Loads and registers an image under `name`. With a resource type the
    // name is a decimal resource id. Null when it cannot be loaded or the
    // name is taken. A name whose file was there but failed (broken, or
    // refused) is remembered, here or in a parent, and not tried again: a
    // skin may name it any number of times, and every paint looks it up.
    // A missing file is tried again.
    TImageInfo* AddImage(const wchar_t* name, const wchar_t* type = nullptr, DWORD mask = 0);
    // The image of `kind` (a GIF's frames, an image GDI+ plays) registered
    // under `name` here or in a parent, else loaded by the kind's loader and
    // registered here: one decode per name and kind however many controls
    // ask, and one that failed stays failed (the loader's object says so).
    // Null while the file is missing (asked again, it is tried again).
    // Controls ask whenever they draw and keep nothing of it: it goes with
    // the manager (or RemoveAllImages).
    CSharedImage* GetSharedImage(const wchar_t* name, const TSharedImageKind& kind);
    // Frees the images, shared ones too, and forgets the names that failed.
    void RemoveAllImages();

    // PaintManagerUIStyles.cpp
    // Style sheets: sheet name -> style name -> attribute name -> value. A
    // null sheet name means the current sheet.
    bool AddStyle(const wchar_t* styleName, const wchar_t* attrName, const wchar_t* value,
                  const wchar_t* sheetName = nullptr);
    // The style's attribute map (name -> CUIString*), or null.
    CUIStringMap* GetStyle(const wchar_t* styleName, const wchar_t* sheetName = nullptr);
    void RemoveStyle(const wchar_t* styleName, const wchar_t* sheetName = nullptr);
    // Null selects the default sheet; `post` broadcasts the switch to the
    // window's controls.
    bool SelectStyleSheet(const wchar_t* sheetName, bool post = true);
    CUIString GetStyleSheetName() const { return m_sStyleSheetName; }
    // The name of the index-th sheet in the sheet map's order, or null.
    const wchar_t* GetStyleSheetNameAt(int index) const { return m_mStyleSheets.GetAt(index); }
    // Copies every attribute of every style of sheet `from` into sheet
    // `into` (created when missing); false when `from` does not exist.
    bool InheritStyleSheet(const wchar_t* from, const wchar_t* into);
    bool RemoveStyleSheet(const wchar_t* sheetName);
    void RemoveAllStyleSheets();

private:
    // One control timer, multiplexed onto the window. A killed record stays
    // so that the same control and id re-arm with the same Win32 id.
    struct TTimerRecord {
        CControlUI* pSender;
        UINT nLocalID;
        HWND hWnd;
        UINT uWinTimer;
        bool bKilled;
    };

    static bool RemoveFrom(CUIPtrArray& list, void* p);
    bool TranslateAcceleratorFirst(MSG* pMsg);

    // PaintManagerUIMessages.cpp
    bool HandleTabKey();
    bool HandleShortcut(wchar_t ch);
    void HandleTimer(WPARAM wParam, LPARAM lParam);
    void DestroyDelayedCleanup();
    // An event stamped with the time and the last mouse position.
    TControlEvent NewEvent(int type, CControlUI* sender) const;
    TControlEvent NewKeyEvent(int type, WPARAM key) const;

    // PaintManagerUIMouse.cpp
    void HandleMouseMove(POINT pt);
    bool HandleMouseHoverAt(POINT pt);
    void HandleButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void HandleButtonUp(WPARAM wParam, LPARAM lParam);
    void HandleContextMenu(WPARAM wParam, LPARAM lParam);
    // The pressed control gets its closing event; the capture ends.
    void EndClick(int type, WPARAM wParam, LPARAM eventLParam);
    // The capture went elsewhere (a modal loop, a message box): the press
    // ends without a release, and the pressed control hears of it.
    void HandleCaptureLost(HWND newCapture);
    void HandleWheel(WPARAM wParam, LPARAM lParam);
    bool HandleSetCursor(WPARAM wParam, LPARAM lParam);
    void ShowToolTip(CControlUI* control);
    void HideToolTip();

    // PaintManagerUIAnimation.cpp
    // While the effect player plays or has jobs to prepare, the window's
    // paints go to it (WM_SKINUI_EFFECT is posted); true then.
    bool HandOverPaintToEffects();
    void HandleEffectMessage();
    // Drops every effect job; a window left showing a frame is repainted.
    static void CancelEffects();

    // PaintManagerUIPaint.cpp
    void HandlePaint();
    void LayoutIfNeeded();
    void PaintOffscreen(const RECT& rcPaint, HDC hDcPaint);
    void PrintClient(HDC hDC, LPARAM flags);
    void DeleteOffscreen();

    // The window went: out of the process-wide list, guards told, window
    // resources let go.
    void Retire();

    // The controls that ended naming this manager and are not freed yet
    // (CControlUI's own links): its deletion makes them forget it.
    friend class CControlUI;
    void NoteEnded(CControlUI* control);
    void ForgetEnded(CControlUI* control);
    CControlUI* m_pEndedControls = nullptr;

    // PaintManagerUINotify.cpp
    void DeliverNotify(TNotifyMsg& msg);
    void DrainNotifyQueue();
    // Queues a copy of `msg`, `item` named by its lParam (see QueueNotify).
    void Enqueue(const TNotifyMsg& msg, CControlUI* item);
    CControlUI* FindTabStop(CControlUI* focus, bool forward);
    // The focus control loses the focus to `next` (events and "killfocus").
    // The field is cleared first, so a handler that moves the focus starts
    // from no focus. False when a handler destroyed this manager.
    bool ClearFocus(CControlUI* next);
    static void DeliverNotifyOnUIThread(void* call);
    UINT NextWin32TimerId();

    const unsigned long long m_nId;
    bool m_bRetired;
    HWND m_hWndPaint;
    DWORD m_dwPaintThread;
    HWND m_hThreadSink;
    BYTE m_nOpacity;
    HDC m_hDcPaint;
    HDC m_hDcOffscreen;
    HDC m_hDcBackground;
    HBITMAP m_hbmpOffscreen;
    HBITMAP m_hbmpBackground;
    HBITMAP m_hbmpOffscreenOld;
    HBITMAP m_hbmpBackgroundOld;
    HWND m_hwndTooltip;
    TOOLINFOW m_ToolTip;
    CUIString m_sToolTipText;
    bool m_bShowUpdateRect;

    CControlUI* m_pRoot;
    CControlUI* m_pFocus;
    CControlUI* m_pEventHover;
    CControlUI* m_pEventClick;
    CControlUI* m_pEventKey;
    POINT m_ptLastMousePos;

    SIZE m_szMinWindow;
    SIZE m_szMaxWindow;

    UINT m_uTimerID;
    bool m_bFirstLayout;
    bool m_bUpdateNeeded;
    bool m_bFocusNeeded;
    bool m_bOffscreenPaint;
    bool m_bBackgroundCopy;
    bool m_bMouseTracking;
    bool m_bMouseCapture;
    // The press ended (released, or the capture went elsewhere) while the
    // pressed control's button-down event ran.
    bool m_bPressEnded;
    bool m_bUsedVirtualWnd;

    CUIPtrArray m_aNotifiers;
    CUIPtrArray m_aTimers;
    CUIPtrArray m_aPreMessageFilters;
    CUIPtrArray m_aMessageFilters;
    CUIPtrArray m_aPostPaintControls;
    CUIPtrArray m_aDelayedCleanup;
    CUIPtrArray m_aAsyncNotify;  // TQueuedNotify*
    CUIPtrArray m_aTranslateAccelerators;
    // The queue of notifications may be filled from any thread.
    CRITICAL_SECTION m_lockAsyncNotify;

    CUIStringMap m_mNameHash;

    CUIRect m_rcCaption;
    CUIRect m_rcSizeBox;
    SIZE m_szRoundCorner;
    SIZE m_szInitWindowSize;
    bool m_bBackgroundTransparent;

    // PaintManagerUIEffects.cpp
    bool AddActionGroup(const wchar_t* name, const wchar_t* msgType, const wchar_t* msgValue, int eventId,
                        int interval, int timer, bool reverse, bool loop, bool autoStart);

    // Owned CUIString values and tagTActionGroup records.
    CUIStringMap m_mEffectsStyles;
    CUIStringMap m_mActionGroups;
    // Shared resources (PaintManagerUIShared.cpp and its neighbours).
    void InitSharedResources();
    void ReleaseSharedResources();
    const CPaintManagerUI* TopResourceManager() const;
    TUIFontInfo* MeasuredFont(TUIFontInfo* font);
    TUIFontInfo* NewFont(const wchar_t* face, int size, bool bold, bool underline, bool italic);
    // Deletes a record that is out of the font table, and its handle
    // unless a record in the table shares it.
    void FreeFont(TUIFontInfo* font);
    CUIStringMap* StyleSheet(const wchar_t* sheetName, bool create);
    static void FreeStyle(CUIStringMap* style);
    static void FreeStyleSheet(CUIStringMap* sheet);
    // A name whose image failed, here or in a parent.
    bool ImageFailed(const wchar_t* name);

    CPaintManagerUI* m_pParentResourcePM;
    DWORD m_dwDefaultDisabledColor;
    DWORD m_dwDefaultFontColor;
    DWORD m_dwDefaultLinkFontColor;
    DWORD m_dwDefaultLinkHoverFontColor;
    DWORD m_dwDefaultSelectedBkColor;
    TUIFontInfo m_DefaultFontInfo;
    CUIPtrArray m_aCustomFonts;
    CUIStringMap m_mImageHash;
    // Names whose images failed (the value is only a marker).
    CUIStringMap m_mFailedImages;
    // Owned CSharedImage objects by "<kind tag>|<name>".
    CUIStringMap m_mSharedImages;
    CUIStringMap m_DefaultAttrHash;
    CUIStringMap m_mOptionGroup;
    CUIStringMap m_mStyleSheets;
    CUIString m_sStyleSheetName;
};

} // namespace SkinUI

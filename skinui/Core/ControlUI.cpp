#include "Core/ControlUI.h"

#include <atomic>
#include <utility>
#include <vector>

#include "Core/DispatchGuard.h"
#include "Core/DispatchScope.h"
#include "Core/PaintManagerUI.h"
#include "Core/QueuedControls.h"

namespace SkinUI {

namespace {

// Controls are made on any thread (a worker may build rows).
std::atomic<unsigned long long> g_lastControlId{0};

} // namespace

CControlUI::CControlUI()
    : m_bAnimEffects(false), m_pCurAction(nullptr), m_mActionRecords(CUIStringMap::kDefaultBuckets),
      m_pManager(nullptr), m_pParent(nullptr), m_bUpdateNeeded(true), m_bMenuUsed(false), m_cXY{0, 0},
      m_cxFixed(0), m_cyFixed(0), m_cxMin(0), m_cyMin(0), m_cxMax(9999), m_cyMax(9999), m_bVisible(true),
      m_bInternVisible(true), m_bEnabled(true), m_bRandom(false), m_bMouseEnabled(true), m_bKeyboardEnabled(true),
      m_bFocused(false), m_bFloat(false), m_bSetPos(false), m_chShortcut(L'\0'), m_iUserNum(0), m_pTag(0),
      m_dwBackColor(0), m_dwBackColor2(0), m_dwBackColor3(0), m_dwDisabledBkColor(0xFFF0F0F0), m_dwBorderColor(0),
      m_dwFocusBorderColor(0), m_bColorHSL(false), m_nBorderSize(0), m_nBorderStyle(0), m_cxyBorderRound{0, 0},
      m_bDestroyed(false), m_nId(++g_lastControlId)
{
    m_tMouseInEffects = m_tCurEffects;
    m_tMouseOutEffects = m_tCurEffects;
    m_tMouseClickEffects = m_tCurEffects;
}

CControlUI::~CControlUI()
{
    TeardownBeforeDelete();
    if (m_pManager) m_pManager->ForgetEnded(this);
}

void CControlUI::Destroy(CControlUI* control)
{
    if (!control || control->m_bDestroyed) return;
    // The end runs handlers; what they destroy waits, like this control,
    // until no dispatch is in progress. The control holds its manager until
    // its end is done: a handler that destroys the window leaves it retired,
    // not deleted.
    CDispatchScope scope;
    CDispatchGuard holdsManager(control->m_pManager);
    control->TeardownOnce();
    CDispatchScope::Defer(&CControlUI::DeleteDestroyed, control);
}

void CControlUI::DeleteDestroyed(void* control, void*) { delete static_cast<CControlUI*>(control); }

void CControlUI::TeardownOnce()
{
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    // Dispatches that hold this control learn that it went, and so do the
    // notifications queued with it.
    CDispatchGuard::ForgetControl(this);
    CQueuedControls::Leave(this);
    Teardown();
}

void CControlUI::TeardownBeforeDelete()
{
    // Deleted by its owner: the end calls out like any dispatch, and what it
    // destroys waits like anything else (DispatchScope.h).
    CDispatchScope scope;
    CDispatchGuard holdsManager(m_pManager);
    TeardownOnce();
}

void CControlUI::Teardown()
{
    if (!OnDestroy.IsEmpty()) {
        // A handler may destroy the window: its manager retires, and stays
        // until no dispatch is in progress. Only an owner that deleted the
        // manager outright leaves nothing to tell, nor to keep pointing at.
        CDispatchGuard guard(m_pManager);
        OnDestroy.Invoke(this);
        if (guard.ManagerDeleted()) ForgetManager();
    }
    if (m_pManager) {
        LeaveManager(m_pManager);
        m_pManager->NoteEnded(this);
    }
    // The manager and parent pointers stay as they were: a frame below may
    // read them after the call-out that ended this control, and what they
    // name is freed after it (DispatchScope.h; a manager deleted first
    // makes its ended controls forget it). The gone mark is what says that
    // it ended. No handler of this control is called again.
    OnInit.RemoveAll();
    OnDestroy.RemoveAll();
    OnSize.RemoveAll();
    OnEvent.RemoveAll();
    OnNotify.RemoveAll();
    // The animation timers stop before anything they could still point at
    // goes; they and the action records are freed by the deferral.
    m_aTimers.DestroyAll();
    FreeActionRecords();
}

void CControlUI::LeaveManager(CPaintManagerUI* manager) { manager->ReleaseControl(this); }

void CControlUI::ForgetManager() { m_pManager = nullptr; }

CControlUI* CControlUI::CreateControl() { return new CControlUI; }

void* CControlUI::GetInterface(const wchar_t* name)
{
    return name && wcscmp(name, L"Control") == 0 ? this : nullptr;
}

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
    // A control that ended goes to no window again, and keeps naming the
    // one it had (DispatchScope.h).
    if (m_bDestroyed) return;
    // A control is in the tables of the manager it names and of no other:
    // one that moves on (to another window, or out of any while a skin is
    // built) leaves them now, so none keeps it past its end.
    if (m_pManager && m_pManager != manager) LeaveManager(m_pManager);
    m_pManager = manager;
    m_pParent = parent;
    if (init && m_pParent) Init();
}

void CControlUI::Init()
{
    DoInit();
    if (!OnInit.IsEmpty()) OnInit.Invoke(this);
}

void CControlUI::SetText(const wchar_t* text) { SetAndInvalidate(m_sText, text); }

void CControlUI::SetFocus()
{
    if (m_pManager && !m_bDestroyed) m_pManager->SetFocus(this);
}

void CControlUI::SetVisible(bool visible)
{
    if (m_bVisible == visible) return;
    const bool wasVisible = IsVisible();
    m_bVisible = visible;
    m_bFocused = false;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) {
        // A focus handler that destroyed this control or the window leaves
        // nothing more to do here.
        CDispatchGuard guard(m_pManager, this);
        m_pManager->SetFocus(nullptr);
        if (guard.AnyGone()) return;
    }
    if (IsVisible() != wasVisible) NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool visible)
{
    m_bInternVisible = visible;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool enabled) { SetAndInvalidate(m_bEnabled, enabled); }

void CControlUI::SetRandom(bool random) { SetAndInvalidate(m_bRandom, random); }

void CControlUI::SetBkColor(DWORD color) { SetAndInvalidate(m_dwBackColor, color); }

void CControlUI::SetBkImage(const wchar_t* image) { SetAndInvalidate(m_sBkImage, image); }

void CControlUI::SetBorderColor(DWORD color) { SetAndInvalidate(m_dwBorderColor, color); }

void CControlUI::SetBorderSize(int size) { SetAndInvalidate(m_nBorderSize, size); }

void CControlUI::SetBorderRound(SIZE cxy)
{
    m_cxyBorderRound = cxy;
    Invalidate();
}

void CControlUI::SetVirtualWnd(const wchar_t* name)
{
    m_sVirtualWnd = name;
    if (m_pManager) m_pManager->UsedVirtualWnd(true);
}

CUIString CControlUI::GetVirtualWnd() const
{
    for (const CControlUI* c = this; c; c = c->GetParent())
        if (!c->m_sVirtualWnd.IsEmpty()) return c->m_sVirtualWnd;
    return CUIString();
}

void CControlUI::ApplyStyle(const wchar_t* styleName, CPaintManagerUI* manager)
{
    if (!styleName) return;
    if (!manager) manager = m_pManager;
    if (!manager) return;
    CUIStringMap* style = manager->GetStyle(styleName);
    if (!style || style->GetSize() == 0) return;
    // A style may name a style ("style" attribute); a chain that comes back
    // to itself must not recurse without end.
    static int depth = 0;
    if (depth >= 8) return;
    // The attributes are applied from a copy: one of them may call out
    // ("visible" takes the focus away), and the handler may change the
    // style sheets, the style name, or end this control or the window, which
    // ends the applying.
    const CUIString name(styleName);
    std::vector<std::pair<CUIString, CUIString>> attributes;
    for (int i = 0; i < style->GetSize(); ++i) {
        const wchar_t* key = style->GetAt(i);
        if (const CUIString* value = static_cast<const CUIString*>(style->Find(key, false)))
            attributes.emplace_back(CUIString(key), *value);
    }
    CDispatchGuard guard(m_pManager, this);
    ++depth;
    for (const auto& attribute : attributes) {
        SetAttribute(attribute.first, attribute.second);
        if (guard.AnyGone()) break;
    }
    --depth;
    if (guard.AnyGone()) return;
    m_sStyleName = name;
    Invalidate();
}

CControlUI* CControlUI::FindControl(FindControlProc proc, void* data, UINT flags)
{
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if (flags & UIFIND_HITTEST) {
        if (!m_bMouseEnabled || m_bRandom) return nullptr;
        if (!data || !PtInRect(&m_rcItem, *static_cast<const POINT*>(data))) return nullptr;
    }
    return proc ? proc(this, data) : nullptr;
}

void CControlUI::Event(TControlEvent& event)
{
    // A control that was destroyed takes no more events; one that an OnEvent
    // handler destroyed does not go on to DoEvent.
    if (m_bDestroyed) return;
    CDispatchScope scope;
    if (OnEvent.InvokeTyped(&event) && !m_bDestroyed) DoEvent(event);
}

void CControlUI::DoEvent(TControlEvent& event)
{
    switch (event.Type) {
    case UIEVT_SETCURSOR:
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return;
    case UIEVT_SETFOCUS:
        m_bFocused = true;
        Invalidate();
        return;
    case UIEVT_KILLFOCUS:
        m_bFocused = false;
        Invalidate();
        return;
    case UIEVT_TIMER:
        if (m_pManager) m_pManager->SendNotify(this, L"timer", event.wParam, event.lParam);
        return;
    case UIEVT_CONTEXTMENU:
        if (IsContextMenuUsed()) {
            if (m_pManager) m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
            return;
        }
        break;
    case UIEVT_MOUSEENTER:
        TriggerEffects(&m_tMouseInEffects);
        Invalidate();
        break;
    case UIEVT_MOUSELEAVE:
        TriggerEffects(&m_tMouseOutEffects);
        Invalidate();
        break;
    case UIEVT_STYLESHEET:
        if (!m_sStyleName.IsEmpty()) ApplyStyle(m_sStyleName, nullptr);
        break;
    default:
        break;
    }
    if (m_pParent) m_pParent->DoEvent(event);
}

SIZE CControlUI::EstimateSize(SIZE)
{
    SIZE sz = {m_cxFixed, m_cyFixed};
    return sz;
}

} // namespace SkinUI

// CPaintManagerUI: lifecycle, the control tree and the manager's lists.
#include "Core/PaintManagerUI.h"

#include <atomic>

#include "Core/ChildWalk.h"
#include "Core/ControlUI.h"
#include "Core/DispatchGuard.h"
#include "Core/DispatchScope.h"
#include "Core/EffectPlayer3D.h"
#include "Core/IContainerUI.h"
#include "Core/PaintManagerUIState.h"
#include "Core/UIThreadSink.h"

namespace SkinUI {

namespace {

HINSTANCE g_instance = nullptr;
const WORD kKeyStateAlt = 0x20;

CControlUI* CALLBACK HitTestProc(CControlUI* control, void*) { return control; }

std::atomic<unsigned long long> g_lastManagerId{0};

} // namespace

CUIPtrArray& PaintManagers()
{
    static CUIPtrArray managers;
    return managers;
}

HPEN UpdateRectPen()
{
    static HPEN pen = CreatePen(PS_SOLID, 1, RGB(220, 0, 0));
    return pen;
}

CPaintManagerUI::CPaintManagerUI()
    : m_nId(++g_lastManagerId), m_bRetired(false), m_hWndPaint(nullptr), m_dwPaintThread(0), m_hThreadSink(nullptr), m_nOpacity(255), m_hDcPaint(nullptr),
      m_hDcOffscreen(nullptr), m_hDcBackground(nullptr), m_hbmpOffscreen(nullptr), m_hbmpBackground(nullptr),
      m_hbmpOffscreenOld(nullptr), m_hbmpBackgroundOld(nullptr), m_hwndTooltip(nullptr), m_ToolTip(),
      m_bShowUpdateRect(false), m_pRoot(nullptr), m_pFocus(nullptr), m_pEventHover(nullptr),
      m_pEventClick(nullptr), m_pEventKey(nullptr), m_ptLastMousePos{-1, -1}, m_szMinWindow{0, 0},
      m_szMaxWindow{0, 0}, m_uTimerID(0x1000), m_bFirstLayout(true), m_bUpdateNeeded(false),
      m_bFocusNeeded(false), m_bOffscreenPaint(true), m_bBackgroundCopy(false), m_bMouseTracking(false),
      m_bMouseCapture(false), m_bPressEnded(false), m_bUsedVirtualWnd(false), m_mNameHash(CUIStringMap::kDefaultBuckets),
      m_szRoundCorner{0, 0}, m_szInitWindowSize{0, 0}, m_bBackgroundTransparent(false),
      m_mEffectsStyles(CUIStringMap::kDefaultBuckets), m_mActionGroups(CUIStringMap::kDefaultBuckets)
{
    InitializeCriticalSection(&m_lockAsyncNotify);
    static const bool commonControls = [] {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)commonControls;
    UpdateRectPen();
    // The render engine finds AlphaBlend and GradientFill in it; kept loaded
    // for the life of the process.
    static const HMODULE msimg32 = LoadLibraryW(L"msimg32.dll");
    (void)msimg32;
    InitSharedResources();
}

CPaintManagerUI::~CPaintManagerUI()
{
    // The tree ends with the manager; its controls, which no longer point
    // here, are freed when the thread's message loop gets to them
    // (DispatchScope.h): code further down the stack may still hold them.
    CDispatchScope scope;
    Retire();
    // An owner that deletes the manager while a dispatch of it is in
    // progress: that dispatch touches it no more.
    CDispatchGuard::ForgetManager(this);
    DestroyDelayedCleanup();
    EnterCriticalSection(&m_lockAsyncNotify);
    for (int i = 0; i < m_aAsyncNotify.GetSize(); ++i) delete static_cast<TQueuedNotify*>(m_aAsyncNotify.GetAt(i));
    m_aAsyncNotify.Empty();
    LeaveCriticalSection(&m_lockAsyncNotify);

    m_mNameHash.RemoveAll(0);
    CControlUI* root = m_pRoot;
    m_pRoot = nullptr;
    CControlUI::Destroy(root);
    // A control's end may still hand children over for delayed clean-up
    // while the tree goes; there is no later for them.
    while (m_aDelayedCleanup.GetSize() > 0) DestroyDelayedCleanup();
    RemoveAllEffectStyle();
    RemoveAllActionGroups();
    RemoveAllTimers();
    ReleaseSharedResources();
    // The tree has ended, and waits to be freed; it, and any control that
    // ended before, keep pointing here no longer.
    while (m_pEndedControls) {
        CControlUI* control = m_pEndedControls;
        ForgetEnded(control);
        control->m_pManager = nullptr;
    }

    if (m_hwndTooltip && IsWindow(m_hwndTooltip)) DestroyWindow(m_hwndTooltip);
    DeleteOffscreen();
    DeleteCriticalSection(&m_lockAsyncNotify);
}

void CPaintManagerUI::Retire()
{
    PaintManagers().Remove(PaintManagers().Find(this));
    if (m_bRetired) return;
    m_bRetired = true;
    // Dispatches of this manager still on the stack stop calling handlers.
    CDispatchGuard::RetireManager(this);
    // Its timers and its tooltip went with the window. Effects playing on
    // it end: nothing would draw their frames. The window's handle and the
    // thread's sink stay as code further down the stack read them
    // (DispatchScope.h); the retired mark keeps this manager from calling
    // the window again, which might be another one by the same handle.
    RemoveAllTimers();
    if (m_hWndPaint && EffectPlayer3D().GetWindow() == m_hWndPaint) EffectPlayer3D().CancelAll();
    if (m_hDcPaint) ReleaseDC(m_hWndPaint, m_hDcPaint);
    m_hDcPaint = nullptr;
    if (m_hwndTooltip && !IsWindow(m_hwndTooltip)) m_hwndTooltip = nullptr;
    // The press and the mouse tracking end with the window (the dispatches
    // that use the pressed control hold it themselves).
    m_pEventClick = nullptr;
    m_bMouseCapture = false;
    m_bMouseTracking = false;
}

int CPaintManagerUI::RetireManagersOf(HWND hWnd, CPaintManagerUI** retired, int room)
{
    if (!hWnd) return 0;
    int count = 0;
    CUIPtrArray& managers = PaintManagers();
    for (int i = managers.GetSize() - 1; i >= 0; --i) {
        CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(managers.GetAt(i));
        if (!manager || manager->m_hWndPaint != hWnd) continue;
        manager->Retire();
        if (retired && count < room) retired[count] = manager;
        ++count;
    }
    return count;
}

void CPaintManagerUI::SetInstance(HINSTANCE instance) { g_instance = instance; }

HINSTANCE CPaintManagerUI::GetInstance() { return g_instance; }

CUIString CPaintManagerUI::GetInstancePath()
{
    if (!g_instance) return CUIString();
    wchar_t path[MAX_PATH + 1] = {0};
    const DWORD n = GetModuleFileNameW(g_instance, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return CUIString();
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash) slash[1] = L'\0';
    return CUIString(path);
}

void CPaintManagerUI::Init(HWND hWnd)
{
    if (!hWnd) return;
    // A manager whose window was destroyed may serve a new one.
    m_bRetired = false;
    m_hWndPaint = hWnd;
    m_dwPaintThread = GetWindowThreadProcessId(hWnd, nullptr);
    // The window's thread is where notifications sent from other threads run.
    if (m_dwPaintThread == GetCurrentThreadId()) m_hThreadSink = CUIThreadSink::ForCurrentThread();
    if (!m_hDcPaint) m_hDcPaint = GetDC(hWnd);
    if (PaintManagers().Find(this) < 0) PaintManagers().Add(this);
}

void CPaintManagerUI::Invalidate(const RECT& rc)
{
    // Controls not laid out yet (a skin being built) have nothing to repaint,
    // and each call costs a trip to the window system.
    if (m_hWndPaint && !m_bRetired && !IsRectEmpty(&rc)) InvalidateRect(m_hWndPaint, &rc, FALSE);
}

void CPaintManagerUI::SetMinInfo(int cx, int cy)
{
    m_szMinWindow.cx = cx;
    m_szMinWindow.cy = cy;
}

void CPaintManagerUI::SetMaxInfo(int cx, int cy)
{
    m_szMaxWindow.cx = cx;
    m_szMaxWindow.cy = cy;
}

void CPaintManagerUI::SetTransparent(int alpha)
{
    m_nOpacity = static_cast<BYTE>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    if (!m_hWndPaint || m_bRetired) return;
    typedef BOOL(WINAPI * SetLayeredFn)(HWND, COLORREF, BYTE, DWORD);
    // Looked up at run time so the toolkit still loads where it is missing.
    SetLayeredFn setLayered = reinterpret_cast<SetLayeredFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"User32.dll"), "SetLayeredWindowAttributes")));
    if (!setLayered) return;
    const LONG style = GetWindowLongW(m_hWndPaint, GWL_EXSTYLE);
    const LONG wanted = alpha >= 0 && alpha <= 255 ? (style | WS_EX_LAYERED) : (style & ~WS_EX_LAYERED);
    if (wanted != style) SetWindowLongW(m_hWndPaint, GWL_EXSTYLE, wanted);
    // The style change's handlers may have destroyed the window.
    if (!m_bRetired) setLayered(m_hWndPaint, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
}

bool CPaintManagerUI::AttachDialog(CControlUI* root)
{
    SetFocus(nullptr);
    m_pEventKey = nullptr;
    m_pEventHover = nullptr;
    m_pEventClick = nullptr;
    if (m_pRoot) {
        m_aPostPaintControls.Empty();
        m_pRoot->SetManager(this, nullptr, false);
        AddDelayedCleanup(m_pRoot);
    }
    m_pRoot = root;
    m_bFirstLayout = true;
    m_bUpdateNeeded = true;
    m_bFocusNeeded = true;
    if (!root) return false;
    m_mNameHash.RemoveAll(m_mNameHash.GetBucketCount());
    root->SetManager(this, nullptr, true);
    root->FindControl(RegisterControlName, this, UIFIND_ALL);
    return true;
}

CControlUI* CALLBACK CPaintManagerUI::RegisterControlName(CControlUI* control, void* data)
{
    CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(data);
    const CUIString name = control->GetName();
    if (!name.IsEmpty()) manager->m_mNameHash.Set(name, control);
    return nullptr;
}

bool CPaintManagerUI::AddDelayedCleanup(CControlUI* control)
{
    if (!control || !m_aDelayedCleanup.Add(control)) return false;
    if (m_hWndPaint && !m_bRetired) PostMessageW(m_hWndPaint, WM_SKINUI_CLEANUP, 0, 0);
    return true;
}

void CPaintManagerUI::ReleaseControl(CControlUI* control)
{
    if (!control) return;
    if (m_pEventKey == control) m_pEventKey = nullptr;
    if (m_pEventHover == control) m_pEventHover = nullptr;
    if (m_pEventClick == control) m_pEventClick = nullptr;
    if (m_pFocus == control) m_pFocus = nullptr;
    KillControlTimers(control);
    const CUIString name = control->GetName();
    if (!name.IsEmpty() && m_mNameHash.Find(name, false) == control) m_mNameHash.Remove(name);
    // A control that goes away must not be painted after its end.
    RemovePostPaint(control);
}

void CPaintManagerUI::NoteEnded(CControlUI* control)
{
    if (control->m_pPrevEnded || control->m_pNextEnded || m_pEndedControls == control) return;
    control->m_pNextEnded = m_pEndedControls;
    if (m_pEndedControls) m_pEndedControls->m_pPrevEnded = control;
    m_pEndedControls = control;
}

void CPaintManagerUI::ForgetEnded(CControlUI* control)
{
    if (control->m_pPrevEnded)
        control->m_pPrevEnded->m_pNextEnded = control->m_pNextEnded;
    else if (m_pEndedControls == control)
        m_pEndedControls = control->m_pNextEnded;
    else
        return;
    if (control->m_pNextEnded) control->m_pNextEnded->m_pPrevEnded = control->m_pPrevEnded;
    control->m_pPrevEnded = control->m_pNextEnded = nullptr;
}

bool CPaintManagerUI::IsInTree(const CControlUI* control) const
{
    if (!control || m_bRetired || control->GetManager() != this) return false;
    for (const CControlUI* c = control; c; c = c->GetParent()) {
        if (c->IsDestroyed()) return false;
        if (c == m_pRoot) return true;
    }
    return false;
}

CControlUI* CPaintManagerUI::FindControl(const wchar_t* name)
{
    return static_cast<CControlUI*>(m_mNameHash.Find(name));
}

CControlUI* CPaintManagerUI::FindControlAt(POINT pt) const
{
    return m_pRoot ? m_pRoot->FindControl(HitTestProc, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST)
                   : nullptr;
}

void CPaintManagerUI::BroadcastEvent(TControlEvent& event, CControlUI* control)
{
    if (!control || m_bRetired) return;
    IContainerUI* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
    if (!container) return;
    // An event handler may remove children (the walk goes on with those
    // left), its own control (whose children then get nothing), the
    // container or the window (the broadcast ends).
    CChildWalk walk(control, container);
    while (CControlUI* child = walk.Next()) {
        child->Event(event);
        if (!child->IsDestroyed()) BroadcastEvent(event, child);
    }
}

bool CPaintManagerUI::RemoveFrom(CUIPtrArray& list, void* p)
{
    const int index = list.Find(p);
    return index >= 0 && list.Remove(index);
}

WORD CPaintManagerUI::MapKeyState()
{
    WORD state = 0;
    if (GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
    if (GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
    if (GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
    if (GetKeyState(VK_MENU) < 0) state |= kKeyStateAlt;
    return state;
}

} // namespace SkinUI

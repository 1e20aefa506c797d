#pragma once
// One run of a dispatch test's case: a doomed window with the case's tree,
// and what the case's handler does when the toolkit calls it: nothing (the
// control run, beside which a fault means the destruction did it), remove
// the control at once, destroy the window (its paint manager and tree with
// it), resize the window (which ends the effects playing on it), or change
// the action script under a running step (set the control's action again,
// reload the window's action groups, add a property of the step's name to
// its group). Then what should be left is checked, after waiting with a
// bound for what went to go. Also the fixtures several cases share.
#include "DoomedWindow.h"

#include "Core/ContainerUI.h"
#include "Core/Delegate.h"

#include <functional>
#include <string>
#include <vector>

enum class TDoes {
    kNothing,
    kRemovesControl,
    kDestroysWindow,
    kResizesWindow,
    kSetsActionAgain,
    kReloadsActionGroups,
    kAddsSameProperty,
};

// "_Nothing", "_Control", "_Window", "_Resize", "_Action", "_Reload",
// "_Property": the end of a case's name.
const char* SuffixOf(TDoes does);

namespace SkinUI {
class CPaintManagerUI;
}

// The action script of the action cases: the group kStepGroup, started by
// the notification "start" (or by the control's event `eventType`, when
// set), moves its control from kStepFrom to kStepTo in steps of `interval`
// ms over `total` ms (an interval of 0: one step, taken as the group
// starts). Its "pos" property keeps the group's timing, or has one of its
// own (the group's then runs twice as long).
extern const wchar_t kStepGroup[];
extern const RECT kStepFrom;
extern const RECT kStepTo;
struct TStepScript {
    int interval;
    int total;
    bool ownTiming;
    int eventType = 0;
    void Load(SkinUI::CPaintManagerUI& pm) const;
    // A property of the step's name and type, into its group.
    void AddSameProperty(SkinUI::CPaintManagerUI& pm) const;
};

class CCaseRun {
public:
    explicit CCaseRun(TDoes does) : does(does) {}
    ~CCaseRun();
    CCaseRun(const CCaseRun&) = delete;
    CCaseRun& operator=(const CCaseRun&) = delete;

    // Shows a doomed window.
    void Show();
    // Shows a doomed window with `root` and lays it out.
    void Open(SkinUI::CControlUI* root);
    // The handler's work, once: nothing, `control` removed through its
    // container (which ends it at once), the window destroyed, the window
    // made wider, or the action script changed (`script`, `control` the
    // one whose step runs).
    void Act(SkinUI::CContainerUI* holder, SkinUI::CControlUI* control);
    // Waits, with a bound, until what the handler destroyed has gone (the
    // window, every block in `freed`, everything in `letGo`), and checks
    // that nothing freed was read.
    void ExpectTheEnd();
    bool Saw(const std::wstring& entry) const;
    bool DestroysWindow() const { return does == TDoes::kDestroysWindow; }

    const TDoes does;
    CDoomedWindow* wnd = nullptr;
    HWND hwnd = nullptr;
    std::vector<std::wstring> log;
    // The window's notifications and raw messages, for the case's handler.
    std::function<void(SkinUI::TNotifyMsg&)> hook;
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> onMessage;
    bool acted = false;
    // Blocks the run's doing must have freed by its end: the control it
    // removed, and what a case adds (an object the control owns). A free
    // that waits for the message loop must still come.
    std::vector<const void*> freed;
    // The same for what lives outside the quarantine heap (a hosted
    // object, Direct3D's objects): what it is, and whether it has been let
    // go as its peer tells (a stand-in's record of its end, a reference
    // count back to the test's own).
    struct TLetGo {
        std::string what;
        std::function<bool()> gone;
    };
    std::vector<TLetGo> letGo;
    // The action script the action-changing handlers work on.
    const TStepScript* script = nullptr;
};

// A case of a dispatch test: its name, its body, and what its handler does
// in each of its runs.
struct TDispatchCase {
    const char* name;
    void (*run)(CCaseRun& run);
    std::vector<TDoes> does;
};

// One run of one case: a test's parameter.
struct TCaseRunId {
    const TDispatchCase* c;
    TDoes does;
    std::string Name() const { return std::string(c->name) + SuffixOf(does); }
};
std::vector<TCaseRunId> RunsOf(const std::vector<TDispatchCase>& cases);

// In a child process (DispatchChild.h): runs the run named `id` with the
// counters of DoomedWindow.h at zero; its checks are the child test's.
// False when no run has that name.
bool RunNamedCase(const std::vector<TDispatchCase>& cases, const std::string& id);

// The centre of a control's rectangle, in client coordinates.
POINT Centre(const RECT& rc);

// Handlers hung on a control's delegate lists.
struct TDelegateHandler {
    bool Run(void*, int)
    {
        if (action) action();
        return true;
    }
    bool OnNotify(SkinUI::TNotifyMsg*, int)
    {
        if (action) action();
        return true;
    }
    bool OnEvent(SkinUI::TControlEvent*, int)
    {
        if (action) action();
        return true;
    }
    std::function<void()> action;
};
typedef SkinUI::CDelegate<TDelegateHandler, TDelegateHandler, int> THandlerDelegate;

namespace SkinUI {
class CComboUI;
class CRichEditUI;
} // namespace SkinUI

// A control of class T named `name`, with the attribute list, added to `root`.
template <typename T>
T* AddControl(SkinUI::CContainerUI* root, const wchar_t* name, const wchar_t* attributes)
{
    T* control = new T;
    control->SetName(name);
    control->ApplyAttributeList(attributes);
    root->Add(control);
    return control;
}

// Opens the run's window with `root`, in which a rich edit "R" at
// 10,10,210,110 with the text "first" and the attributes `more` reports its
// selection changes (EN_SELCHANGE, as WM_NOTIFY to the window). The
// rich-text services' blocks are on the quarantine heap from then on. Null
// when the rich edit got no text services.
SkinUI::CRichEditUI* OpenRichEdit(CCaseRun& run, SkinUI::CContainerUI* root, const wchar_t* more = L"");
// Whether a window message is the rich edit's report of a selection change.
bool IsSelectionChange(UINT uMsg, LPARAM lParam);
// A combo "combo" at 20,20,180,48 with five rows of 24 pixels, added to `root`.
SkinUI::CComboUI* AddCombo(SkinUI::CContainerUI* root);

#pragma once
// One run of a dispatch test: a doomed window with the run's tree (a root,
// and in it a holder, the container the row puts its controls in), the
// call-out's sender, and what the handler does when the toolkit calls it
// (TDoes, a column of the table in DispatchTable.h), reached from a message
// or from the program's own call (TRoute). Then what should be left is
// checked, after waiting with a bound for what went to go: the window,
// the sender, every block the doing let go, each freed by the thread's
// message loop; and a window that stays goes on laying out and painting.
// Also the fixtures several rows share.
#include "DoomedWindow.h"

#include "Core/ContainerUI.h"
#include "Core/Delegate.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// What a handler does: the columns of the table.
enum class TDoes {
    // Nothing: the control run, beside which a fault means the doing did it.
    kNothing,
    // Removes the sender from its holder (which ends it at once).
    kRemovesSender,
    // Removes the sender's holder from the holder's own parent.
    kRemovesParent,
    // RemoveAll of the sender's holder.
    kEmptiesParent,
    // Closes the window (WM_CLOSE, answered by destroying it).
    kClosesWindow,
    // DestroyWindow.
    kDestroysWindow,
    // Applies the sender's attribute list again, its action included.
    kSetsAttributes,
    // Removes the window's action groups and loads the script again.
    kReloadsActions,
    // Adds a property of the running step's name to its group.
    kAddsProperty,
    // Scrolls the scrolled container a line further.
    kScrollsAgain,
    // Places the sender's holder again, at once.
    kLaysOutAgain,
    // Makes the window wider (its layout and effects start over).
    kResizesWindow,
    // Runs a modal loop, as a message box does (the window repaints in
    // it), and ends it once nothing is left for it.
    kRunsModalLoop,
};

// "Nothing", "RemovesSender", ...: the end of a test's name.
const char* NameOf(TDoes does);

// How the call-out is reached: from a message the thread's message loop
// dispatches (input, a timer, a posted message, a paint), or from the
// program's own call outside any message.
enum class TRoute { kMessage, kProgram };
const char* NameOf(TRoute route);

namespace SkinUI {
class CPaintManagerUI;
}

// The action script of every run: the group kStepGroup, started by the
// notification `notification` (or by the control's event `eventType`,
// when set),
// moves its control from kStepFrom to kStepTo in steps of `interval` ms
// over `total` ms (an interval of 0: one step, taken as the group starts).
// Its "pos" property keeps the group's timing, or has one of its own (the
// group's then runs twice as long). Every sender names the group in its
// action attribute.
extern const wchar_t kStepGroup[];
extern const RECT kStepFrom;
extern const RECT kStepTo;
struct TStepScript {
    int interval;
    int total;
    bool ownTiming;
    int eventType = 0;
    const wchar_t* notification = L"start";
    void Load(SkinUI::CPaintManagerUI& pm) const;
    // A property of the step's name and type, into its group.
    void AddSameProperty(SkinUI::CPaintManagerUI& pm) const;
};
// One step to the end as "start" comes, on the group's own timer.
extern const TStepScript kStepAtOnce;

class CCaseRun {
public:
    explicit CCaseRun(TDoes does, TRoute route = TRoute::kProgram);
    ~CCaseRun();
    CCaseRun(const CCaseRun&) = delete;
    CCaseRun& operator=(const CCaseRun&) = delete;

    bool ByMessage() const { return route == TRoute::kMessage; }

    // A control of class T named `name` with the attribute list, added to
    // `into` (the holder by default); the list is what kSetsAttributes
    // applies again.
    template <typename T>
    T* Add(const wchar_t* name, const wchar_t* attributes, SkinUI::CContainerUI* into = nullptr)
    {
        T* control = Make<T>(name, attributes);
        (into ? into : holder)->Add(control);
        return control;
    }
    // The same, added to nothing yet.
    template <typename T>
    T* Make(const wchar_t* name, const wchar_t* attributes)
    {
        T* control = new T;
        control->SetName(name);
        control->ApplyAttributeList(attributes);
        m_attributes[control] = attributes;
        return control;
    }
    // The call-out's sender and the container a handler removes it from
    // (by default the one it hangs in). A sender the row did not Add gets
    // only its action again from kSetsAttributes.
    void SetSender(SkinUI::CControlUI* control, SkinUI::CContainerUI* from = nullptr);
    SkinUI::CControlUI* Sender() const { return m_sender; }
    SkinUI::CContainerUI* SenderHolder() const;

    // Shows a doomed window.
    void Show();
    // Shows a doomed window with the run's root, loads the script, gives
    // the sender its action and lays out and paints the window (unless
    // `paint` is false: the first paint is then the message loop's).
    void Open(bool paint = true);
    // The same with a root of the case's own (the hand-written cases).
    void Open(SkinUI::CControlUI* tree);
    // A root of the case's own takes the place of the run's.
    void UseTree(SkinUI::CControlUI* tree);

    // The handler's work, once.
    void Act();
    // The handler for the notification `type` (of `from`, when given).
    void ActOnNotify(const wchar_t* type, SkinUI::CControlUI* from = nullptr);
    // Dispatches what the thread's queue holds now, and what that posts.
    void Settle();
    // Waits, with a bound, until what the handler destroyed has gone (the
    // window, the sender, every block in `freed`, everything in `letGo`),
    // checks that nothing freed was read, and has a window that stays lay
    // out and paint again.
    void ExpectTheEnd();
    bool Saw(const std::wstring& entry) const;
    bool DestroysWindow() const { return does == TDoes::kClosesWindow || does == TDoes::kDestroysWindow; }
    // The doing leaves the window, or the sender, where it was.
    bool WindowKept() const { return !DestroysWindow(); }
    bool SenderKept() const;

    const TDoes does;
    const TRoute route;
    // The tree the rows build in: the root fills the window, the holder
    // (a container at 0,0 filling the root) takes their controls.
    SkinUI::CContainerUI* root;
    SkinUI::CContainerUI* holder;
    CDoomedWindow* wnd = nullptr;
    HWND hwnd = nullptr;
    // The sender's holder lists it only after the call-out (its OnInit runs
    // as it is added): a handler's removal of it finds nothing, and it
    // stays.
    bool senderNotListedYet = false;
    std::vector<std::wstring> log;
    // The window's notifications and raw messages, for the case's handler.
    std::function<void(SkinUI::TNotifyMsg&)> hook;
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> onMessage;
    bool acted = false;
    // Blocks the run's doing must have freed by its end: what a row adds
    // (an object the sender owns); the sender and its holder are added by
    // the run. A free that waits for the message loop must still come.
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
    // The action script of the run.
    const TStepScript* script = &kStepAtOnce;
    // What kScrollsAgain scrolls.
    SkinUI::CContainerUI* scrolled = nullptr;

private:
    void Remove(SkinUI::CContainerUI* from, SkinUI::CControlUI* control, bool listed = true);
    static void RunModalLoop(HWND window);

    SkinUI::CControlUI* m_sender = nullptr;
    SkinUI::CContainerUI* m_senderHolder = nullptr;
    bool m_holderIsParent = false;
    std::map<const SkinUI::CControlUI*, std::wstring> m_attributes;
    HWND m_settler = nullptr;
    bool m_treeOwned = true;
};

// A case of a hand-written dispatch test: its name, its body, and what its
// handler does in each of its runs.
struct TDispatchCase {
    const char* name;
    void (*run)(CCaseRun& run);
    std::vector<TDoes> does;
};

// One run of one case: a test's parameter.
struct TCaseRunId {
    const TDispatchCase* c;
    TDoes does;
    std::string Name() const { return std::string(c->name) + "_" + NameOf(does); }
};
std::vector<TCaseRunId> RunsOf(const std::vector<TDispatchCase>& cases);

// In a child process (DispatchChild.h): runs the run named `id` with the
// counters of DoomedWindow.h at zero; its checks are the child test's.
// False when no run has that name.
bool RunNamedCase(const std::vector<TDispatchCase>& cases, const std::string& id);
// The same for any run: what every child does before and after its run.
void RunInChild(const std::function<void()>& run);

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

// The rich-text services' blocks on the quarantine heap from now on.
void QuarantineRichText();
// Whether a window message is the rich edit's report of a selection change.
bool IsSelectionChange(UINT uMsg, LPARAM lParam);
// A combo "combo" at 20,20,180,48 with five rows of 24 pixels, added to
// `into`; the attributes recorded for kSetsAttributes.
SkinUI::CComboUI* AddCombo(CCaseRun& run, SkinUI::CContainerUI* into = nullptr);

/*
 * Drives controls and containers directly, with a null manager, and checks what they report back
 * about lookup, position, visibility, events and child lists. Accept turns FindControl into a
 * plain question of which control is reached first. Probe writes events and its own destruction to
 * a log owned by the test, so the log must be declared before the probes and outlive them. Removal
 * from a container ends in a posted message, so a test that expects a deletion has to dispatch the
 * queue before it reads the log.
 */
#include "Core/ContainerUI.h"
#include "Core/ControlUI.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// Returns the control it is offered, so the search ends at the first one that passes the flags and
// that one becomes the result.
CControlUI* CALLBACK Accept(CControlUI* control, void*) { return control; }

// What is destroyed is freed by a message posted to the thread, which is in
// the queue by now: the messages there are handled, as a message loop would.
void DispatchQueuedMessages()
{
    // The null window takes in messages of the whole thread, and PeekMessageW returns at once when
    // the queue is empty, which ends the loop where GetMessageW would wait.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Records the events that reach DoEvent and its own destruction.
class Probe : public CControlUI {
public:
    explicit Probe(std::vector<std::wstring>* log, const wchar_t* name = L"probe") : m_log(log) { SetName(name); }
    ~Probe() override { m_log->push_back(L"deleted:" + std::wstring(GetName().GetData())); }
    void DoEvent(TControlEvent& event) override
    {
        // Logged first and then handed to the base, so the probe still behaves as a control, for
        // instance in keeping its focus state.
        m_log->push_back(L"event:" + std::to_wstring(event.Type));
        CControlUI::DoEvent(event);
    }
    // Answering false makes the delegate list refuse the event, which keeps it from DoEvent.
    bool Refuse(TControlEvent*, int) { return false; }

private:
    std::vector<std::wstring>* m_log;
};

// Each row sets at most one attribute on a fresh 10 x 10 control. The right edge is exclusive: x =
// 5 hits and x = 10 misses. An attribute counts only when a flag asks for it, so a hidden control
// is still found with UIFIND_ALL, and "random" blocks the hit test but not the visibility search.
TEST(Control, FindControlHonoursItsFlags)
{
    const struct {
        const wchar_t* attribute;
        const wchar_t* value;
        UINT flags;
        POINT pt;
        bool found;
    } cases[] = {
        {nullptr, nullptr, UIFIND_ALL, {0, 0}, true},
        {L"visible", L"false", UIFIND_ALL, {0, 0}, true},
        {L"visible", L"false", UIFIND_VISIBLE, {0, 0}, false},
        {L"enabled", L"false", UIFIND_ENABLED, {0, 0}, false},
        {nullptr, nullptr, UIFIND_HITTEST, {5, 5}, true},
        {nullptr, nullptr, UIFIND_HITTEST, {10, 5}, false},
        {L"mouse", L"false", UIFIND_HITTEST, {5, 5}, false},
        {L"random", L"true", UIFIND_HITTEST, {5, 5}, false},
        {L"random", L"true", UIFIND_VISIBLE, {5, 5}, true},
    };
    for (const auto& c : cases) {
        CControlUI control;
        control.SetPos(RECT{0, 0, 10, 10});
        if (c.attribute) control.SetAttribute(c.attribute, c.value);
        POINT pt = c.pt;
        EXPECT_EQ(c.found ? &control : nullptr, control.FindControl(Accept, &pt, c.flags))
            << (c.attribute ? "with attribute" : "plain") << " flags " << c.flags;
    }
    CControlUI control;
    // Without a callback nothing can be accepted, so the result is null even for a control that
    // would match.
    EXPECT_EQ(nullptr, control.FindControl(nullptr, nullptr, UIFIND_ALL));
}

TEST(Control, PositionAndVisibility)
{
    CControlUI c;
    c.SetPos(RECT{50, 60, 40, 30});  // right and bottom before left and top
    // Right 40 is raised to left 50 and bottom 30 to top 60, leaving an empty rectangle rather
    // than a negative size.
    EXPECT_TRUE(c.GetPos() == CUIRect(50, 60, 50, 60));
    c.SetPos(RECT{1, 2, 31, 42});
    EXPECT_EQ(30, c.GetWidth());
    EXPECT_EQ(40, c.GetHeight());

    // Two separate flags decide visibility: IsVisible needs both, while IsVisibleSelf reports just
    // the one set by SetVisible.
    c.SetInternVisible(false);
    EXPECT_FALSE(c.IsVisible());
    EXPECT_TRUE(c.IsVisibleSelf());
    c.SetInternVisible(true);
    c.SetVisible(false);
    EXPECT_FALSE(c.IsVisible());
    EXPECT_FALSE(c.IsVisibleSelf());
    EXPECT_FALSE(c.Activate());
    // Shown again first, so that the refusal below can come only from the control being disabled.
    c.SetVisible(true);
    c.SetEnabled(false);
    EXPECT_FALSE(c.Activate());
}

TEST(Control, EventDelegatesGuardDoEvent)
{
    std::vector<std::wstring> log;
    Probe p(&log);
    TControlEvent down = {};
    down.Type = UIEVT_BUTTONDOWN;
    p.Event(down);
    EXPECT_EQ(std::vector<std::wstring>{L"event:13"}, log);

    // Bound to button-down alone: the next button-down is refused and leaves the log empty, while
    // the mouse move passes and is logged as 9.
    p.OnEvent.Add(CDelegate<Probe, Probe, int>(&p, &Probe::Refuse, UIEVT_BUTTONDOWN, 0));
    log.clear();
    p.Event(down);
    TControlEvent move = {};
    move.Type = UIEVT_MOUSEMOVE;
    p.Event(move);
    EXPECT_EQ(std::vector<std::wstring>{L"event:9"}, log);
}

TEST(Control, EventsBubbleToTheParent)
{
    std::vector<std::wstring> log;
    CContainerUI root;
    root.SetAutoDestroy(false);
    // The probes live on the stack, so no container may destroy them; SetManager gives each its
    // parent for the upward path.
    Probe parent(&log, L"parent"), child(&log, L"child");
    parent.SetManager(nullptr, &root, false);
    child.SetManager(nullptr, &parent, false);
    TControlEvent enter = {};
    enter.Type = UIEVT_MOUSEENTER;
    child.Event(enter);
    TControlEvent focus = {};
    focus.Type = UIEVT_SETFOCUS;
    child.Event(focus);  // focus events stop at the control
    // The two 11s are the mouse-enter at the child and then at its parent; the single 21 is the
    // focus event at the child. The root is no Probe and logs nothing.
    EXPECT_EQ((std::vector<std::wstring>{L"event:11", L"event:11", L"event:21"}), log);
    EXPECT_TRUE(child.IsFocused());
    EXPECT_FALSE(parent.IsFocused());
    log.clear();
}

TEST(Control, VirtualWindowNameComesFromTheNearestAncestor)
{
    CContainerUI outer;
    outer.SetAttribute(L"virtualwnd", L"settings");
    CContainerUI* inner = new CContainerUI;
    CControlUI* leaf = new CControlUI;
    outer.Add(inner);
    inner->Add(leaf);
    leaf->SetManager(nullptr, inner, false);
    inner->SetManager(nullptr, &outer, false);
    // The inner container has no name yet, so the search goes on to the outer one. Naming the
    // inner one afterwards changes the answer without linking the leaf again, so the name is
    // looked up at each call.
    EXPECT_EQ(std::wstring(L"settings"), leaf->GetVirtualWnd().GetData());
    inner->SetVirtualWnd(L"inner");
    EXPECT_EQ(std::wstring(L"inner"), leaf->GetVirtualWnd().GetData());
}

TEST(Container, ChildList)
{
    std::vector<std::wstring> log;
    CContainerUI box;
    Probe* a = new Probe(&log, L"a");
    Probe* b = new Probe(&log, L"b");
    Probe* c = new Probe(&log, L"c");
    EXPECT_FALSE(box.Add(nullptr));
    EXPECT_TRUE(box.Add(a));
    // Index 1 equals the count here and appends. Adding b at 1 then pushes c to 2, giving a, b, c;
    // index 9 is past the end and is refused.
    EXPECT_TRUE(box.AddAt(c, 1));
    EXPECT_TRUE(box.AddAt(b, 1));
    EXPECT_FALSE(box.AddAt(b, 9));
    ASSERT_EQ(3, box.GetCount());
    EXPECT_EQ(b, box.GetItemAt(1));
    EXPECT_EQ(nullptr, box.GetItemAt(3));
    EXPECT_EQ(2, box.GetItemIndex(c));
    EXPECT_EQ(&box, static_cast<CContainerUI*>(box.GetInterface(L"Container")));
    EXPECT_NE(nullptr, box.GetInterface(L"IContainer"));

    // The list goes from a, b, c to c, a, b, and the next move restores a, b, c.
    EXPECT_TRUE(box.SetItemIndex(c, 0));
    EXPECT_EQ(c, box.GetItemAt(0));
    EXPECT_TRUE(box.SetItemIndex(c, 2));  // the last place there is
    EXPECT_EQ(c, box.GetItemAt(2));
    // An index out of range changes nothing: the child is neither lost from
    // the list nor destroyed.
    for (int bad : {3, 5, -1}) {
        EXPECT_FALSE(box.SetItemIndex(c, bad));
        EXPECT_EQ(2, box.GetItemIndex(c));
    }
    EXPECT_EQ(3, box.GetCount());
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(box.Remove(a));  // ended at once, deleted by the message loop
    EXPECT_TRUE(log.empty());
    DispatchQueuedMessages();
    EXPECT_EQ(std::vector<std::wstring>{L"deleted:a"}, log);
    EXPECT_FALSE(box.Remove(a));
    EXPECT_FALSE(box.RemoveAt(4));

    // With automatic destruction off, RemoveAll only empties the list, and the test has to delete
    // b and c itself.
    box.SetAutoDestroy(false);
    box.RemoveAll();
    EXPECT_EQ(0, box.GetCount());
    EXPECT_EQ(1u, log.size());
    delete b;
    delete c;
}

// A child added to a hidden container takes on the hidden state without losing its own visible
// flag, so showing the container is enough to bring it back.
TEST(Container, HiddenContainerHidesNewChildren)
{
    CContainerUI box;
    box.SetVisible(false);
    CControlUI* child = new CControlUI;
    box.Add(child);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_TRUE(child->IsVisibleSelf());
    box.SetVisible(true);
    EXPECT_TRUE(child->IsVisible());
}

TEST(Container, FloatingChildrenArePlacedByTheirFixedPosition)
{
    CContainerUI box;
    CControlUI* left = new CControlUI;
    CControlUI* right = new CControlUI;
    CControlUI* filler = new CControlUI;
    left->ApplyAttributeList(L"float=\"true\" pos=\"10,10,60,40\"");
    right->ApplyAttributeList(L"float=\"true\" pos=\"-60,-50,-10,-20\"");
    box.Add(filler);
    box.Add(left);
    box.Add(right);
    box.SetInset(RECT{5, 6, 7, 8});
    box.SetPos(RECT{100, 100, 300, 300});
    // Floats ignore the inset. Positive values count from the box's left and top, 100 + 10 = 110;
    // negative ones count from its right and bottom, 300 - 60 = 240 and 300 - 50 = 250. The filler
    // gets the box less the inset: 105, 106, 293, 292.
    EXPECT_TRUE(left->GetPos() == CUIRect(110, 110, 160, 140));
    EXPECT_TRUE(right->GetPos() == CUIRect(240, 250, 290, 280));
    EXPECT_TRUE(filler->GetPos() == CUIRect(105, 106, 293, 292));

    // Hit tests: topmost first with the top-first flag, and floats may lie
    // outside the client area.
    POINT pt = {120, 120};
    // Both left and filler cover this point. Top-first begins with the child added last, so left
    // wins; the plain order meets filler first.
    EXPECT_EQ(left, box.FindControl(Accept, &pt, UIFIND_HITTEST | UIFIND_TOP_FIRST));
    EXPECT_EQ(filler, box.FindControl(Accept, &pt, UIFIND_HITTEST));
    POINT inFiller = {200, 200};
    EXPECT_EQ(filler, box.FindControl(Accept, &inFiller, UIFIND_HITTEST | UIFIND_TOP_FIRST));
    EXPECT_EQ(&box, box.FindControl(Accept, &inFiller, UIFIND_HITTEST | UIFIND_ME_FIRST));
    // With mouse input to children off, the same point and flags that found left now yield the box
    // itself.
    box.SetMouseChildEnabled(false);
    EXPECT_EQ(&box, box.FindControl(Accept, &pt, UIFIND_HITTEST | UIFIND_TOP_FIRST));
}

} // namespace

/*
 * Checks how a delegate list chooses, calls and stores its delegates. Handlers append a line to a
 * log on every call, so the tests can compare which ran, in what order and with which tag. The
 * list's answer is true unless a called handler returns false, and that refusal ends the run.
 * Equality of delegates decides both what Add rejects and what Remove finds.
 */
#include "Core/DelegateList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

struct Handler {
    std::vector<std::wstring> calls;
    // What each handler returns; false makes the list stop and report a refusal.
    bool answer = true;

    bool OnNotify(TNotifyMsg* msg, long tag)
    {
        calls.push_back(L"notify:" + std::wstring(msg ? msg->sType.GetData() : L"-") + L":" + std::to_wstring(tag));
        return answer;
    }
    bool OnEvent(TControlEvent* event, long tag)
    {
        // Reads the event without a null test, unlike OnNotify, so it relies on the list not
        // calling it with null.
        calls.push_back(L"event:" + std::to_wstring(event->Type) + L":" + std::to_wstring(tag));
        return answer;
    }
    bool OnAny(void* param, long tag)
    {
        calls.push_back(L"any:" + std::to_wstring(tag));
        return answer;
    }
};

typedef CDelegate<Handler, Handler, long> HandlerDelegate;

TNotifyMsg Notification(const wchar_t* type)
{
    TNotifyMsg msg;
    msg.sType = type;
    return msg;
}

TEST(Delegate, NamedFormCallsOnlyForItsType)
{
    Handler h;
    CDelegateList list;
    list.Add(HandlerDelegate(&h, &Handler::OnNotify, L"click", 7));
    const struct {
        const wchar_t* type;
        size_t calls;
    } cases[] = {{L"click", 1}, {L"setfocus", 0}, {L"Click", 0}, {L"clicked", 0}};
    for (const auto& c : cases) {
        h.calls.clear();
        TNotifyMsg msg = Notification(c.type);
        // A delegate bound to another name is passed over and counts as agreement, so the result
        // is true in all four rows; the match is on the whole name and on case.
        EXPECT_TRUE(list.InvokeNamed(&msg)) << c.type;
        EXPECT_EQ(c.calls, h.calls.size()) << c.type;
    }
    h.calls.clear();
    TNotifyMsg msg = Notification(L"click");
    list.InvokeNamed(&msg);
    EXPECT_EQ(std::vector<std::wstring>{L"notify:click:7"}, h.calls);

    // Without a name every notification is delivered.
    CDelegateList any;
    any.Add(HandlerDelegate(&h, &Handler::OnNotify, L"", 1));
    h.calls.clear();
    TNotifyMsg other = Notification(L"timer");
    any.InvokeNamed(&other);
    EXPECT_EQ(std::vector<std::wstring>{L"notify:timer:1"}, h.calls);
}

TEST(Delegate, TypedFormCallsOnlyForItsEventType)
{
    Handler h;
    CDelegateList list;
    list.Add(HandlerDelegate(&h, &Handler::OnEvent, UIEVT_BUTTONDOWN, 3));
    // Type 0 accepts every event type, so this one runs for both events below.
    list.Add(HandlerDelegate(&h, &Handler::OnEvent, 0, 4));
    TControlEvent down = {};
    down.Type = UIEVT_BUTTONDOWN;
    TControlEvent move = {};
    move.Type = UIEVT_MOUSEMOVE;
    EXPECT_TRUE(list.InvokeTyped(&down));
    EXPECT_TRUE(list.InvokeTyped(&move));
    // A null event reaches neither delegate, which is why the log holds three entries and not
    // five.
    EXPECT_TRUE(list.InvokeTyped(nullptr));
    EXPECT_EQ((std::vector<std::wstring>{L"event:13:3", L"event:13:4", L"event:9:4"}), h.calls);
}

TEST(Delegate, GeneralFormFallsBackToTheBoundForm)
{
    Handler h;
    CDelegateList list;
    list.Add(HandlerDelegate(&h, &Handler::OnAny, 1));
    // Invoke has no name of its own to go by, yet this delegate still receives the pointer as a
    // notification and matches it against "click".
    list.Add(HandlerDelegate(&h, &Handler::OnNotify, L"click", 2));
    TNotifyMsg msg = Notification(L"click");
    EXPECT_TRUE(list.Invoke(&msg));
    EXPECT_EQ((std::vector<std::wstring>{L"any:1", L"notify:click:2"}), h.calls);

    CDelegateList none;
    none.Add(HandlerDelegate(nullptr, &Handler::OnAny, 1));
    EXPECT_TRUE(none.Invoke(&msg));  // no object: agrees without a call
}

TEST(Delegate, ListKeepsOneOfEqualDelegates)
{
    Handler h, other;
    CDelegateList list;
    EXPECT_TRUE(list.Add(HandlerDelegate(&h, &Handler::OnNotify, L"click", 1)));
    // Only the tag differs, and the tag is not part of equality, so this is a duplicate. A
    // different name, event type or object makes a delegate distinct, as the additions below show.
    EXPECT_FALSE(list.Add(HandlerDelegate(&h, &Handler::OnNotify, L"click", 2)));
    EXPECT_EQ(1, list.GetCount());
    EXPECT_TRUE(list.Add(HandlerDelegate(&h, &Handler::OnNotify, L"timer", 1)));
    EXPECT_TRUE(list.Add(HandlerDelegate(&h, &Handler::OnEvent, 9, 1)));
    EXPECT_TRUE(list.Add(HandlerDelegate(&h, &Handler::OnEvent, 10, 1)));
    EXPECT_TRUE(list.Add(HandlerDelegate(&other, &Handler::OnNotify, L"click", 1)));
    EXPECT_EQ(5, list.GetCount());
}

TEST(Delegate, ListGrowsOneElementEarly)
{
    Handler h;
    CDelegateList list;
    EXPECT_EQ(0, list.GetCapacity());
    const struct {
        int count;
        int capacity;
    } steps[] = {{1, 10}, {9, 10}, {10, 20}, {19, 20}, {20, 40}};
    // Used as the event type too, so each delegate differs from the others and Add does not reject
    // it as a duplicate.
    int added = 0;
    for (const auto& step : steps) {
        while (added < step.count) list.Add(HandlerDelegate(&h, &Handler::OnEvent, ++added, 0));
        EXPECT_EQ(step.count, list.GetCount());
        // Capacity doubles when the count reaches it, not when it is exceeded: the 10th delegate
        // makes it 20 and the 20th makes it 40.
        EXPECT_EQ(step.capacity, list.GetCapacity()) << step.count;
    }
}

TEST(Delegate, InvokeStopsAtTheFirstRefusal)
{
    Handler yes, no, never;
    no.answer = false;
    CDelegateList list;
    list.Add(HandlerDelegate(&yes, &Handler::OnNotify, L"", 1));
    list.Add(HandlerDelegate(&no, &Handler::OnNotify, L"", 2));
    list.Add(HandlerDelegate(&never, &Handler::OnNotify, L"", 3));
    TNotifyMsg msg = Notification(L"click");
    EXPECT_FALSE(list.InvokeNamed(&msg));
    EXPECT_EQ(1u, yes.calls.size());
    EXPECT_EQ(1u, no.calls.size());
    EXPECT_TRUE(never.calls.empty());

    CDelegateList empty;
    // With no delegates there is nobody to refuse, so all three forms answer true.
    EXPECT_TRUE(empty.Invoke(&msg));
    EXPECT_TRUE(empty.InvokeTyped(&msg));
    EXPECT_TRUE(empty.InvokeNamed(&msg));
}

// Handlers that take delegates out of the list they are called from: the
// invocation goes on with the delegates that are still in it, in order.
// (Delegates are equal by object and function, so each has an object.)
struct Remover {
    typedef CDelegate<Remover, Remover, long> RemoverDelegate;
    CDelegateList* list = nullptr;
    std::vector<std::wstring>* calls = nullptr;
    Remover* victim = nullptr;

    bool OnAny(void*, long tag)
    {
        calls->push_back(std::to_wstring(tag));
        // A new delegate with tag 0 finds the stored one because equality ignores the tag. The
        // call is logged before this, so a handler that removes itself still appears.
        if (victim) list->Remove(RemoverDelegate(victim, &Remover::OnAny, 0));
        return true;
    }
};

TEST(Delegate, AHandlerMayRemoveDelegatesOfItsOwnList)
{
    const struct {
        const char* what;
        int removes[3];  // per delegate: which one it removes (1..3), 0 none
        std::vector<std::wstring> called;
    } cases[] = {
        {"the first removes itself", {1, 0, 0}, {L"1", L"2", L"3"}},
        {"the second removes the first", {0, 1, 0}, {L"1", L"2", L"3"}},
        {"the second removes itself", {0, 2, 0}, {L"1", L"2", L"3"}},
        {"the first removes the second", {2, 0, 0}, {L"1", L"3"}},
        {"the second removes the third", {0, 3, 0}, {L"1", L"2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> calls;
        CDelegateList list;
        Remover removers[3];
        for (int i = 0; i < 3; ++i) {
            removers[i].list = &list;
            removers[i].calls = &calls;
            // The table counts from 1 so that 0 can mean none; 2 becomes removers[1].
            removers[i].victim = c.removes[i] ? &removers[c.removes[i] - 1] : nullptr;
            list.Add(Remover::RemoverDelegate(&removers[i], &Remover::OnAny, i + 1));
        }
        EXPECT_TRUE(list.Invoke(nullptr));
        EXPECT_EQ(c.called, calls);
        // Exactly one handler in each row removes one delegate, leaving two of three.
        EXPECT_EQ(2, list.GetCount());
    }
}

} // namespace

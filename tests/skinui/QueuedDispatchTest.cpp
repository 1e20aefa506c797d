// A calendar's queued notification naming the day chosen, while the
// program removes the calendar (or destroys its window) before the queue
// goes out: not a handler's doing at a call-out, so not a pair of the
// dispatch table (DispatchTable.h), whose row CalendarDay has the window's
// handler of the same notification act. The notification names controls
// by id, so what went meanwhile is none as it goes out.
//
// The whole program is on the quarantine heap; each run is a child process
// of its own (DispatchChild.h).
#include "Controls/Calendar/CalendarUI.h"
#include "DispatchCaseRun.h"
#include "DispatchCaseTests.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// The program picks a day (as a click on it would): the calendar queues
// "OnSelcetDay", whose lParam names the day's option. The program then
// acts at once, before the window's next message sends the queue out. The
// window's handler of the queued notification reads the day it names.
void CalendarQueuedDay(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    CCalendarUI* calendar =
        AddControl<CCalendarUI>(root, L"cal", L"float=\"true\" pos=\"10,10,232,200\" bkcolor=\"#FFFFFFFF\"");
    run.Open(root);
    calendar->InitCalendar(2026, 1);
    PumpFor(30);
    // 30 January 2026, a Friday in the fifth row.
    CContainerUI* line = static_cast<CContainerUI*>(calendar->GetDayGrid()->GetItemAt(4));
    CControlUI* day = static_cast<CContainerUI*>(line->GetItemAt(5))->GetItemAt(0);
    const std::wstring dayText = day->GetText().GetData();
    ASSERT_FALSE(dayText.empty());
    int heard = 0;
    std::wstring named;
    run.hook = [&](TNotifyMsg& msg) {
        if (msg.sType != L"OnSelcetDay") return;
        ++heard;
        const CControlUI* option = reinterpret_cast<const CControlUI*>(msg.lParam);
        if (option) named = option->GetText().GetData();
    };
    ASSERT_TRUE(day->Activate());
    ASSERT_EQ(0, heard) << "queued";
    run.SetSender(calendar, root);
    run.Act();
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_TRUE(PumpUntil([&] { return heard == 1; }, 3000));
        EXPECT_EQ(dayText, named);
    } else if (run.does == TDoes::kRemovesSender) {
        // Delivered without the calendar and its day, which went first.
        EXPECT_TRUE(PumpUntil([&] { return heard == 1; }, 3000));
        EXPECT_TRUE(run.Saw(L"OnSelcetDay:"));
        EXPECT_EQ(L"", named);
    } else {
        // It goes out with the window's last messages, before the tree ends.
        EXPECT_EQ(1, heard);
        EXPECT_EQ(dayText, named);
    }
}

const std::vector<TDispatchCase> kQueuedCases = {
    {"CalendarQueuedDay", CalendarQueuedDay, {TDoes::kNothing, TDoes::kRemovesSender, TDoes::kDestroysWindow}},
};

SKINUI_DISPATCH_CASE_TESTS(QueuedDispatch, kQueuedCases)

} // namespace

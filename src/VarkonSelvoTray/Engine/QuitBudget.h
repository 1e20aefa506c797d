#pragma once
// The quit's time, in one place. From the moment the quit begins (the menu's
// Exit, a close asked for by any program, the end of the user's session),
// every wait of it takes what is left of one budget. What has not returned
// when the budget is spent (a task, the mirroring SDK) is left as it is:
// the log names it and the process ends itself with kForcedEndExitCode.
// A start that finds this instance quitting waits for the budget and for
// what ending the process takes after it, so that the user's start is not
// lost to a quit.
#include <windows.h>

namespace QuitBudget {
constexpr DWORD kBudgetMs = 2000;
// The end of the process once the quit is over: the message loop's end, the
// window object's destruction and the runtime's exit, or the forced end.
constexpr DWORD kEndMarginMs = 1500;
// How long a start waits for a quitting instance to end.
constexpr DWORD kStartWaitsMs = kBudgetMs + kEndMarginMs;
// The most any one wait of the quit takes that only decides how the quit
// goes on (the endless tasks' end, the installer's start, the phone's last
// status), so that what must end (the SDK, the tasks) keeps its share.
constexpr DWORD kStepMs = 500;
// The exit code of a process that ended itself at its quit, leaving what
// did not return within the budget.
constexpr UINT kForcedEndExitCode = 75;
} // namespace QuitBudget

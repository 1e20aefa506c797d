#pragma once
// The table of the dispatch tests: every call-out the toolkit makes (a
// row: a notification, a delegate, a timer, an action step, a hosted
// object's event, a drop-down, a scroll, a window's handler, a filter)
// against every destructive thing a handler may do there (a column,
// TDoes), each row reached from a message and from the program's own call
// where it can be. The product of the two is formed here, not by hand: a
// new call-out or a new doing is one row, and a pair that cannot happen is
// left out by a rule below, with its reason, never by omission. Each pair
// runs in a child process of its own on the quarantine heap
// (DispatchTableTest.cpp), beside the same call-out with a handler that
// does nothing.
#include "DispatchCaseRun.h"

#include <string>
#include <vector>

// What a row's call-out offers the handler, for the rules.
enum TTrait : unsigned {
    kNoTrait = 0,
    // The call-out is for the window: no control is its sender.
    kNoSender = 1u << 0,
    // The sender is the window's root: no container holds it.
    kSenderIsRoot = 1u << 1,
    // An action step of the sender's runs below the call-out.
    kRunsStep = 1u << 4,
    // The call-out names a scrolled container to scroll again.
    kScrolls = 1u << 5,
};

// A row: one call-out, how a run of it is built, reached and checked
// (`run` does all three, for the run's route and doing), and which routes
// reach it; a route that does not, says why.
struct TCallOut {
    const char* name;
    void (*run)(CCaseRun& run);
    unsigned traits;
    // Null when a message reaches the call-out; else why none does.
    const char* noMessage;
    // Null when a call of the program's own, outside any message, reaches
    // it; else why none does.
    const char* noProgram;
};

// The rows of one concern (a file of rows).
typedef const std::vector<TCallOut>& (*TCallOutGroup)();
const std::vector<TCallOut>& NotificationCallOuts();
const std::vector<TCallOut>& ListCallOuts();
const std::vector<TCallOut>& InputCallOuts();
const std::vector<TCallOut>& DelegateCallOuts();
const std::vector<TCallOut>& TimerCallOuts();
const std::vector<TCallOut>& StepCallOuts();
const std::vector<TCallOut>& HostedCallOuts();
const std::vector<TCallOut>& DropDownCallOuts();
const std::vector<TCallOut>& ScrollCallOuts();
const std::vector<TCallOut>& WindowCallOuts();

// Every row of the table.
const std::vector<const TCallOut*>& CallOuts();
// Every column of the table: each doing, kNothing first.
const std::vector<TDoes>& Doings();

// A rule that leaves pairs out, and why they cannot happen.
struct TRule {
    const char* reason;
    bool (*leavesOut)(const TCallOut& row, TDoes does);
};
const std::vector<TRule>& Rules();
// The first rule that leaves the pair out, or null.
const TRule* RuleFor(const TCallOut& row, TDoes does);

// One pair of the product, on one route: a test's parameter.
struct TPair {
    const TCallOut* row;
    TRoute route;
    TDoes does;
    std::string Name() const;
};
// The product: every row on each route that reaches it, against every
// doing that no rule leaves out.
const std::vector<TPair>& Pairs();

// In a child process: runs the pair named `name`; false when none has it.
bool RunNamedPair(const std::string& name);

/*
 * Forms the product of rows, routes and doings, and finds one of its pairs again by name.
 * CallOuts() flattens the groups into row pointers, Pairs() crosses them with the open routes and
 * with the doings RuleFor() lets through, and RunNamedPair() searches the result. Each list is a
 * function-local static, built on first use and kept until the program ends, so the pointers
 * handed out into them stay good.
 */
#include "DispatchTable.h"

namespace {

bool Has(const TCallOut& row, unsigned trait) { return (row.traits & trait) != 0; }

bool TouchesTheSender(TDoes does)
{
    return does == TDoes::kRemovesSender || does == TDoes::kRemovesParent || does == TDoes::kEmptiesParent ||
           does == TDoes::kSetsAttributes;
}

// Without kSetsAttributes, which needs a sender but no holder: a root sender may still have its
// attributes set, while a call-out with no sender may not.
bool RemovesFromAHolder(TDoes does)
{
    return does == TDoes::kRemovesSender || does == TDoes::kRemovesParent || does == TDoes::kEmptiesParent;
}

// The row groups, one per file of rows.
const TCallOutGroup kGroups[] = {
    NotificationCallOuts, ListCallOuts,   InputCallOuts,  DelegateCallOuts, TimerCallOuts,
    StepCallOuts,         HostedCallOuts, DropDownCallOuts, ScrollCallOuts, WindowCallOuts,
};

} // namespace

const std::vector<const TCallOut*>& CallOuts()
{
    static const std::vector<const TCallOut*> rows = [] {
        std::vector<const TCallOut*> all;
        // The pointers go into the vectors the groups return by reference, so a group must return
        // one that outlives the table and does not grow afterwards.
        for (TCallOutGroup group : kGroups)
            for (const TCallOut& row : group()) all.push_back(&row);
        return all;
    }();
    return rows;
}

const std::vector<TDoes>& Doings()
{
    static const std::vector<TDoes> doings = {
        TDoes::kNothing,        TDoes::kRemovesSender, TDoes::kRemovesParent,  TDoes::kEmptiesParent,
        TDoes::kClosesWindow,   TDoes::kDestroysWindow, TDoes::kSetsAttributes, TDoes::kReloadsActions,
        TDoes::kAddsProperty,   TDoes::kScrollsAgain,  TDoes::kLaysOutAgain,   TDoes::kResizesWindow,
        TDoes::kRunsModalLoop,
    };
    return doings;
}

const std::vector<TRule>& Rules()
{
    static const std::vector<TRule> rules = {
        {"the call-out is the window's: no control is its sender, to remove or to set again",
         [](const TCallOut& row, TDoes does) { return Has(row, kNoSender) && TouchesTheSender(does); }},
        {"the sender is the window's root: no container holds it",
         [](const TCallOut& row, TDoes does) { return Has(row, kSenderIsRoot) && RemovesFromAHolder(does); }},
        {"no action step runs under the call-out: a property added to the script is one nothing on the stack reads",
         [](const TCallOut& row, TDoes does) { return !Has(row, kRunsStep) && does == TDoes::kAddsProperty; }},
        {"nothing around the sender scrolls",
         [](const TCallOut& row, TDoes does) { return !Has(row, kScrolls) && does == TDoes::kScrollsAgain; }},
    };
    return rules;
}

const TRule* RuleFor(const TCallOut& row, TDoes does)
{
    // The first match wins, so a pair that two rules cover counts for the earlier one only. No
    // rule matches kNothing, which keeps each row's control run.
    for (const TRule& rule : Rules())
        if (rule.leavesOut(row, does)) return &rule;
    return nullptr;
}

std::string TPair::Name() const { return std::string(row->name) + "_" + NameOf(route) + "_" + NameOf(does); }

const std::vector<TPair>& Pairs()
{
    static const std::vector<TPair> pairs = [] {
        std::vector<TPair> all;
        for (const TCallOut* row : CallOuts()) {
            for (const TRoute route : {TRoute::kMessage, TRoute::kProgram}) {
                // A null reason means the route is open. A row with no traits loses kAddsProperty
                // and kScrollsAgain, so it gives 11 of the 13 doings per route, 22 pairs with both
                // routes open.
                if ((route == TRoute::kMessage ? row->noMessage : row->noProgram) != nullptr) continue;
                for (const TDoes does : Doings())
                    if (!RuleFor(*row, does)) all.push_back(TPair{row, route, does});
            }
        }
        return all;
    }();
    return pairs;
}

bool RunNamedPair(const std::string& name)
{
    for (const TPair& pair : Pairs()) {
        if (pair.Name() != name) continue;
        RunInChild([&] {
            CCaseRun run(pair.does, pair.route);
            pair.row->run(run);
        });
        // True says only that the name was found; how the run went is not in it.
        return true;
    }
    return false;
}

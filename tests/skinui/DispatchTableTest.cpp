// The table of call-outs against what their handlers do (DispatchTable.h):
// a test for every pair, each run in a child process of its own
// (DispatchChild.h) with the whole program on the quarantine heap, so that
// a read of anything freed ends the child where it happens and the pair
// names what did it. And the table itself: every rule leaves out a pair
// the rows would otherwise make, every row is reached by some route, and
// its size and what it leaves out are printed with the run.
#include "DispatchChild.h"
#include "DispatchTable.h"
#include "QuarantineNew.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

// The tests of the pairs are many: at each start of the program they go
// on the process heap, and each pair's run, in its child, on the
// quarantine heap (RunInChild).
[[maybe_unused]] const bool kQuarantineLater = (QuarantineNewLater(), true);

// Wine hands a window that was active as it moved or showed (a drop-down,
// a window whose control took the focus) to the window manager, and waits
// up to two seconds for the manager whenever it hides it; the tests'
// displays have none (README). The pairs show, move and end such windows
// by the hundred, where that wait would be most of their time and says
// nothing about what a handler may destroy. Wine's setting for this
// program keeps its windows to itself: its children read it as they start.
bool KeepWindowsFromAWindowManager()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t* name = wcsrchr(path, L'\\');
    const std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + (name ? name + 1 : path) + L"\\X11 Driver";
    return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Managed", REG_SZ, L"N", 2 * sizeof(wchar_t)) ==
           ERROR_SUCCESS;
}

class DispatchTable : public testing::TestWithParam<TPair> {};

TEST_P(DispatchTable, NothingFreedIsRead)
{
    static const bool kept = KeepWindowsFromAWindowManager();
    ASSERT_TRUE(kept) << "Wine's setting for this program could not be written";
    EXPECT_TRUE(RunCaseInChild("DispatchTableChild.DISABLED_RunPair", kCaseVariable, GetParam().Name()))
        << kChildExitCodes;
}

INSTANTIATE_TEST_SUITE_P(Pairs, DispatchTable, testing::ValuesIn(Pairs()),
                         [](const testing::TestParamInfo<TPair>& info) { return info.param.Name(); });

TEST(DispatchTableChild, DISABLED_RunPair)
{
    const char* name = std::getenv(kCaseVariable);
    if (!name) GTEST_SKIP() << "runs in a child process of the tests above";
    if (!RunNamedPair(name)) FAIL() << "no pair " << name;
}

TEST(DispatchTableRules, EachRuleLeavesOutAPairAndEachRowIsReached)
{
    std::map<const TRule*, int> leftOut;
    std::set<std::string> names;
    int routes = 0;
    for (const TCallOut* row : CallOuts()) {
        EXPECT_TRUE(names.insert(row->name).second) << "two rows named " << row->name;
        EXPECT_TRUE(row->noMessage == nullptr || row->noProgram == nullptr) << row->name << " is reached by no route";
        for (const char* whyNot : {row->noMessage, row->noProgram}) {
            if (whyNot) continue;
            ++routes;
            for (const TDoes does : Doings())
                if (const TRule* rule = RuleFor(*row, does)) ++leftOut[rule];
        }
        EXPECT_EQ(nullptr, RuleFor(*row, TDoes::kNothing)) << row->name << ": its control run is left out";
    }
    std::printf("dispatch table: %d call-outs (%d with their routes) x %d doings = %d pairs run\n",
                static_cast<int>(CallOuts().size()), routes, static_cast<int>(Doings().size()),
                static_cast<int>(Pairs().size()));
    for (const TRule& rule : Rules()) {
        EXPECT_GT(leftOut[&rule], 0) << "a rule that leaves nothing out: " << rule.reason;
        std::printf("  left out: %d pairs: %s\n", leftOut[&rule], rule.reason);
    }
    for (const TCallOut* row : CallOuts()) {
        if (row->noMessage) std::printf("  %s: no message reaches it: %s\n", row->name, row->noMessage);
        if (row->noProgram) std::printf("  %s: no call of the program's reaches it: %s\n", row->name, row->noProgram);
    }
}

} // namespace

// Prints what the program's e-mail check costs on a fixed set of addresses,
// beside std::wregex (ECMAScript) matching the same pattern against the same
// addresses, round by round in turn: the pattern compiled once
// (IsValidEmail beside regex_match with one std::wregex), and compiled for
// every call (CPatternT beside a new std::wregex each time). Before timing,
// all four give every address its answer, and the bench fails (printing
// where) unless they all agree; every round checks that each side accepted
// as many addresses as in its first pass. Build it optimised and without
// sanitizers for meaningful figures:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPONDRA_SANITIZE=OFF
//   cmake --build build/bench --target RegexBench && build/bench/bin/RegexBench
//   RegexBench [rounds] [passes per round]   (defaults 9 and 200)
#include "BenchStats.h"
#include "EmailCheck.h"
#include "PatternT.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

const std::vector<std::wstring>& Addresses()
{
    static const std::vector<std::wstring> addresses = {
        L"a@b.cc",
        L"user@example.com",
        L"first.last@mail.example.org",
        L"john_doe-1980@sub.domain.co.info",
        L"support@pondra.cn",
        L"x1@y2.z3",
        L"very.long.local.part.with.many.dots@a.very.long.domain.name.example.com",
        L"user@example",
        L".user@example.com",
        L"user@@example.com",
        L"user name@example.com",
        L"user@example.c",
        L"user@example.abcde",
        L"\u7528\u6237@example.com",
        L"plainaddress",
        L"a@b.cc ",
    };
    return addresses;
}

using Check = std::function<bool(const std::wstring&)>;

// `passes` passes over every address; microseconds per match, and the
// addresses accepted in one pass (the last) into `accepted`.
double MicrosPerMatch(const Check& check, int passes, int& accepted)
{
    const auto start = Clock::now();
    for (int pass = 0; pass < passes; ++pass) {
        accepted = 0;
        for (const auto& address : Addresses()) accepted += check(address) ? 1 : 0;
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
           (double(passes) * double(Addresses().size()));
}

struct Side {
    const char* name;
    Check check;
    BenchStats micros;
    int accepted = -1; // in the first pass
};
} // namespace

int main(int argc, char** argv)
{
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
    std::printf("note: not an optimised build without sanitizers; figures are not representative\n");
#endif
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const int passes = argc > 2 ? std::max(1, atoi(argv[2])) : 200;
    const std::wregex reference(kEmailPattern, std::regex::ECMAScript);
    // Figure and reference of each pair side by side.
    Side sides[] = {
        {"IsValidEmail (compiled once)", [](const std::wstring& s) { return IsValidEmail(s); }, {}},
        {"std::wregex regex_match, compiled once (ref)",
         [&](const std::wstring& s) { return std::regex_match(s, reference); }, {}},
        {"CPatternT compiled for every call",
         [](const std::wstring& s) { return CPatternT<wchar_t>(kEmailPattern).MatchWhole(s.c_str()).IsMatched(); }, {}},
        {"std::wregex compiled for every call (ref)",
         [](const std::wstring& s) { return std::regex_match(s, std::wregex(kEmailPattern, std::regex::ECMAScript)); },
         {}},
    };

    // A ratio of two engines that answer differently compares different
    // work: every side must give every address the first side's answer.
    const int count = static_cast<int>(Addresses().size());
    int disagreements = 0;
    for (int i = 0; i < count; ++i) {
        const std::wstring& address = Addresses()[size_t(i)];
        const bool first = sides[0].check(address);
        for (const Side& side : sides) {
            const bool answer = side.check(address);
            if (answer == first) continue;
            ++disagreements;
            std::printf("address %d: %s %s it, %s %s it\n", i, sides[0].name, first ? "accepts" : "refuses",
                        side.name, answer ? "accepts" : "refuses");
        }
    }
    if (disagreements) {
        std::printf("the engines disagree %d time(s): no figures\n", disagreements);
        return 1;
    }
    for (int round = 0; round < rounds; ++round) {
        for (Side& side : sides) {
            int accepted = 0;
            side.micros.Add(MicrosPerMatch(side.check, passes, accepted));
            if (side.accepted < 0) side.accepted = accepted;
            if (accepted != side.accepted) {
                std::printf("%s accepted %d addresses, then %d\n", side.name, side.accepted, accepted);
                return 1;
            }
        }
    }

    const double tickUs = BenchStats::SteadyClockTick() * 1e6 / (double(passes) * count);
    std::printf("e-mail pattern, %d addresses, whole-text match, %d rounds of %d passes a side, in turns "
                "(us per match):\n",
                count, rounds, passes);
    for (const Side& side : sides) {
        char label[96];
        std::snprintf(label, sizeof label, "%s, %d/%d accepted", side.name, side.accepted, count);
        side.micros.Print(label, "us");
    }
    BenchStats::PrintRatio("IsValidEmail / std::wregex, compiled once", sides[0].micros, sides[1].micros, tickUs);
    BenchStats::PrintRatio("CPatternT / std::wregex, compiled per call", sides[2].micros, sides[3].micros, tickUs);
    return 0;
}

// Prints matches per second of the program's e-mail pattern on a fixed set of
// addresses: the engine's IsValidEmail (pattern compiled once), the engine
// compiling the pattern for every call, and std::regex (ECMAScript) both
// ways, on the same inputs in one run. Build it optimised and without
// sanitizers for meaningful figures:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPONDRA_SANITIZE=OFF
//   cmake --build build/bench --target RegexBench && build/bench/bin/RegexBench
#include "EmailCheck.h"
#include "PatternT.h"

#include <chrono>
#include <cstdio>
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

// Runs `check` over every address for about `seconds`; returns checks per
// second and the number of addresses it accepted in one pass.
double MatchesPerSecond(const std::function<bool(const std::wstring&)>& check, double seconds, int& accepted)
{
    accepted = 0;
    for (const auto& address : Addresses())
        accepted += check(address) ? 1 : 0;
    long long checks = 0;
    volatile int sink = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        for (const auto& address : Addresses())
            sink = sink + (check(address) ? 1 : 0);
        checks += static_cast<long long>(Addresses().size());
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return checks / elapsed;
}
} // namespace

int main()
{
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
    std::printf("note: not an optimised build without sanitizers; figures are not representative\n");
#endif
    const CPatternT<wchar_t> compiled(kEmailPattern);
    const std::wregex reference(kEmailPattern, std::regex::ECMAScript);

    struct Row {
        const char* name;
        std::function<bool(const std::wstring&)> check;
    } rows[] = {
        {"IsValidEmail (CPatternT compiled once)", [](const std::wstring& s) { return IsValidEmail(s); }},
        {"CPatternT::MatchWhole, compiled once", [&](const std::wstring& s) { return compiled.MatchWhole(s.c_str()).IsMatched(); }},
        {"CPatternT compiled for every call", [](const std::wstring& s) {
             return CPatternT<wchar_t>(kEmailPattern).MatchWhole(s.c_str()).IsMatched();
         }},
        {"std::wregex regex_match, compiled once", [&](const std::wstring& s) { return std::regex_match(s, reference); }},
        {"std::wregex compiled for every call", [](const std::wstring& s) {
             return std::regex_match(s, std::wregex(kEmailPattern, std::regex::ECMAScript));
         }},
    };

    const int count = static_cast<int>(Addresses().size());
    std::printf("e-mail pattern, %d addresses, whole-text match\n", count);
    std::printf("%-42s %16s %10s\n", "engine", "matches/s", "accepted");
    for (const auto& row : rows) {
        int accepted = 0;
        const double rate = MatchesPerSecond(row.check, 1.0, accepted);
        std::printf("%-42s %16.0f %7d/%d\n", row.name, rate, accepted, count);
    }
    return 0;
}

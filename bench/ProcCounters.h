#pragma once
// ProcCounters.h: the Windows side of WineProcHarness. A benchmark run
// under the harness asks it for the Linux kernel's counters of the wine
// process that runs a program (by its file name).
#include <string>

struct ProcCounters {
    bool valid = false;
    int processes = 0;
    double cpuMs = 0;    // user and system time of the program's processes
    double residentMiB = 0;
    double wineCpuMs = 0; // every other process below the harness (wineserver, services, ...)
};

// True when the benchmark runs under the harness.
bool UnderProcHarness();
// The program's counters now; not valid outside the harness or when no
// process runs the program.
ProcCounters ReadProcCounters(const std::string& program);

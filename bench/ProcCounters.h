#pragma once
// ProcCounters.h: the Windows side of WineProcHarness. A benchmark run
// under the harness asks it for the Linux kernel's counters of the wine
// process that runs a program (by its file name).
#include <string>

struct ProcCounters {
    bool valid = false;  // exactly one process runs the program
    int processes = 0;   // that run the program
    double cpuMs = 0;    // user and system time of the program's process
    double residentMiB = 0;
    double wineCpuMs = 0; // every other process below the harness (Wine's services, ...; not the wineserver)
    double tickMs = 0;    // the unit of the kernel's CPU times
};

// True when the benchmark runs under the harness.
bool UnderProcHarness();
// The program's counters now; not valid outside the harness or unless
// exactly one process runs the program.
ProcCounters ReadProcCounters(const std::string& program);

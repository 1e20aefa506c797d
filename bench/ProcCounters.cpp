/*
 * Asks the harness for counters with one line on stdout and parses its one-line answer from stdin.
 */
#include "ProcCounters.h"

#include <windows.h>

#include <cstdio>

bool UnderProcHarness()
{
    char value[8] = {};
    return GetEnvironmentVariableA("PONDRA_PROC_HARNESS", value, sizeof value) && value[0] == '1';
}

ProcCounters ReadProcCounters(const std::string& program)
{
    ProcCounters counters;
    if (!UnderProcHarness()) return counters;
    printf("@proc %s\n", program.c_str());
    // The request must leave the buffer before fgets blocks on the answer.
    fflush(stdout);
    char line[128] = {};
    if (!fgets(line, sizeof line, stdin)) return counters;
    long kib = 0;
    // A short answer returns with `valid` still false, though earlier fields may be filled.
    if (sscanf(line, "%d %lf %ld %lf %lf", &counters.processes, &counters.cpuMs, &kib, &counters.wineCpuMs,
               &counters.tickMs) != 5)
        return counters;
    counters.residentMiB = double(kib) / 1024.0;
    counters.valid = counters.processes == 1;
    return counters;
}

#pragma once
// This process's resident memory as Linux counts it (/proc/self), for the
// image programs that measure what a decode holds.
#include <fstream>
#include <string>

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); 0 when not known.
inline long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// Peak resident memory in KiB since the last reset, and the present one.
inline long PeakKiB() { return StatusKiB("VmHWM:"); }
inline long ResidentKiB() { return StatusKiB("VmRSS:"); }

// Starts a new peak; false when the kernel does not allow it.
inline bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

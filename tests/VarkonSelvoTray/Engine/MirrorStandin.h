#pragma once
// The tests' handle on the stand-in mirrorsdk.dll (standins/mirrorsdk): its
// commands and its journal.
#include <string>
#include <vector>

// Runs one command of the stand-in; its reply. A failed command fails the
// running test.
std::string StandinCommand(const std::string& command);
// The journal: every line, or only the calls (no "* " lines).
std::vector<std::string> StandinJournal(bool callsOnly = true);
// The journal as one text, the calls only, each line ended by "\n".
std::string StandinCalls();
// Waits until the journal has a line equal to `line`; false after the time-out.
bool WaitForStandinLine(const std::string& line, int timeoutMs);

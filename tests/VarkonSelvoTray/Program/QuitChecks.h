#pragma once
// What any quit must show, whatever the program was doing when it began:
// the process ends within the time a start waits for a quitting instance
// (counted from the moment the quit was asked for), with the exit code the
// case expects; its log has the quit's line, and names what was left only
// when something was; the temp folder holds nothing; and a start made 0.5 s
// after the quit was asked for gets its window. The checks are gtest
// expectations; the start is quit again by the user before this returns.
#include "TrayProgram.h"

#include <string>
#include <vector>

// The program's temp folder, and the names in it.
std::wstring TempFolder();
std::vector<std::string> TempFolderNames();
// Puts a file into the temp folder, which the quit must take away.
bool LeaveFileInTempFolder();

// `askedAt`: GetTickCount64 when the quit was asked for (the close posted,
// the session's end sent, the menu's row clicked).
void ExpectQuitEndsInTimeAndAStartRuns(TrayProgram& program, ULONGLONG askedAt, int exitCode);

// The process's log has exactly this line ("LEVEL\tmessage").
bool LogHasLine(const TrayProgram& program, DWORD pid, const std::string& line);

#include "MirrorStandin.h"

#include "MirrorStandinControl.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

std::string StandinCommand(const std::string& command)
{
    std::string reply(4096, '\0');
    int length = MirrorStandinControl(command.c_str(), &reply[0], int(reply.size()));
    // A reply needs room for its end mark too: a length of 4096 does not fit, so the command is
    // sent again with 4097 bytes.
    if (length >= int(reply.size())) {
        reply.assign(size_t(length) + 1, '\0');
        length = MirrorStandinControl(command.c_str(), &reply[0], int(reply.size()));
    }
    if (length < 0) {
        ADD_FAILURE() << "stand-in SDK refused the command: " << command;
        return {};
    }
    reply.resize(size_t(length));
    return reply;
}

std::vector<std::string> StandinJournal(bool callsOnly)
{
    std::vector<std::string> lines;
    for (const std::string& line : Split(StandinCommand("journal"), "\n"))
        if (!line.empty() && !(callsOnly && line.compare(0, 2, "* ") == 0)) lines.push_back(line);
    return lines;
}

std::string StandinCalls()
{
    std::string text;
    for (const std::string& line : StandinJournal()) text += line + "\n";
    return text;
}

bool WaitForStandinLine(const std::string& line, int timeoutMs)
{
    for (const ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs);; Sleep(10)) {
        // Asks for the whole journal, so "* " lines can match, and looks before checking the
        // deadline, so a zero time-out still gets one look.
        const auto lines = StandinJournal(false);
        if (std::find(lines.begin(), lines.end(), line) != lines.end()) return true;
        if (GetTickCount64() >= deadline) return false;
    }
}

#pragma once
// The stand-in SDK's process-wide script and journal: which operations to
// refuse, slow down or hold, the reports a test asked for, and the journal of
// every call (see MirrorSdkStandin.cpp for the commands).
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CStandinControl {
public:
    static CStandinControl& Get();

    // Journals the call, applies a scripted delay or hold, and tells whether
    // it is to be refused.
    bool Call(const std::string& operation, const std::string& arguments, const std::string& note = "");
    // A line about something the stand-in did on its own ("* ...").
    void Event(const std::string& text);
    // While "serialise" is on, held by each call of the handle for its
    // whole length: a call waits until the one inside returns, as an SDK
    // that serialises its calls does. Not held otherwise.
    std::unique_lock<std::recursive_mutex> Serialised();

    // Runs one command line; the reply text in `reply`. False for an
    // unknown or malformed command.
    bool Command(const std::string& line, std::string& reply);

private:
    void Append(const std::string& line);

    std::mutex m_lock;
    std::vector<std::string> m_journal;
    std::map<std::string, int> m_refusals; // operation -> calls left to refuse (-1: every call)
    std::map<std::string, int> m_delays;   // operation -> milliseconds
    std::map<std::string, std::string> m_holds; // operation -> name of the event that releases it
    bool m_serialise = false;
    std::recursive_mutex m_serial;
};

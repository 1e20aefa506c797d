#include "StandinControl.h"

#include "StandinMirror.h"

#include <windows.h>

#include <cstdio>
#include <sstream>

CStandinControl& CStandinControl::Get()
{
    static CStandinControl control;
    // Runs once, after control is built. It uses control directly because Get would re-enter an
    // initialisation still under way.
    static const bool scripted = [] {
        // A program started by a test gets its script before its first call:
        // command lines separated by ';' (e.g. "delay UpdateReceivers 1500").
        char script[1024];
        const DWORD length = GetEnvironmentVariableA("MIRRORSDK_STANDIN_SCRIPT", script, sizeof script);
        // A script that does not fit the buffer is ignored whole, not cut off in the middle of a
        // command.
        if (!length || length >= sizeof script) return false;
        std::istringstream lines{std::string(script, length)};
        std::string line, reply;
        while (std::getline(lines, line, ';'))
            if (!line.empty()) control.Command(line, reply);
        return true;
    }();
    (void)scripted;
    return control;
}

// The caller holds m_lock. The file is opened and closed for each line, so a reader sees a call
// while it is still held or delayed.
void CStandinControl::Append(const std::string& line)
{
    // A person running the program can follow the calls in a file.
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("MIRRORSDK_STANDIN_RECORD", path, sizeof path);
    if (length && length < sizeof path) {
        if (FILE* file = std::fopen(path, "ab")) {
            std::fwrite(line.data(), 1, line.size(), file);
            std::fputc('\n', file);
            std::fclose(file);
        }
    }
    m_journal.push_back(line);
}

bool CStandinControl::Call(const std::string& operation, const std::string& arguments, const std::string& note)
{
    int delayMs = 0;
    std::string hold;
    bool refused = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Append(operation + (arguments.empty() ? "" : " " + arguments) + note);
        const auto refusal = m_refusals.find(operation);
        // After "refuse Stop 2" two calls are refused and the count rests at 0, which refuses
        // nothing; -1 is not counted down. A refused call still goes through its delay and hold.
        if (refusal != m_refusals.end() && refusal->second != 0) {
            refused = true;
            if (refusal->second > 0) --refusal->second;
        }
        const auto delay = m_delays.find(operation);
        if (delay != m_delays.end()) delayMs = delay->second;
        const auto held = m_holds.find(operation);
        if (held != m_holds.end()) hold = held->second;
    }
    if (delayMs > 0) Sleep(DWORD(delayMs));
    if (!hold.empty()) {
        // Held until the test sets the event; a test that never does (it
        // failed before) lets the call go after a minute.
        const DWORD kHoldLimitMs = 60000;
        // Opens the event if the test has already made it, otherwise creates it. It is a
        // manual-reset event, so setting it once frees all calls waiting on it.
        const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, hold.c_str());
        const bool released = release && WaitForSingleObject(release, kHoldLimitMs) == WAIT_OBJECT_0;
        if (release) CloseHandle(release);
        Event(std::string(released ? "released " : "hold given up: ") + operation);
    }
    return refused;
}

// m_lock is released before m_serial is taken; a call waiting here with m_lock held would stop the
// one inside from writing its events.
std::unique_lock<std::recursive_mutex> CStandinControl::Serialised()
{
    bool on = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        on = m_serialise;
    }
    return on ? std::unique_lock<std::recursive_mutex>(m_serial) : std::unique_lock<std::recursive_mutex>();
}

void CStandinControl::Event(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Append("* " + text);
}

bool CStandinControl::Command(const std::string& line, std::string& reply)
{
    std::istringstream in(line);
    std::string command;
    in >> command;
    reply.clear();
    if (command == "journal") {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const std::string& entry : m_journal) reply += entry + "\n";
        return true;
    }
    if (command == "clear") {
        std::lock_guard<std::mutex> lock(m_lock);
        m_journal.clear();
        m_refusals.clear();
        m_delays.clear();
        m_holds.clear();
        m_serialise = false;
        return true;
    }
    if (command == "hold") {
        std::string operation, event;
        if (!(in >> operation >> event)) return false;
        std::lock_guard<std::mutex> lock(m_lock);
        m_holds[operation] = event;
        return true;
    }
    if (command == "serialise") {
        std::lock_guard<std::mutex> lock(m_lock);
        m_serialise = true;
        return true;
    }
    if (command == "refuse" || command == "delay") {
        std::string operation;
        int value = -1;
        in >> operation;
        // "refuse Stop" has no number and keeps -1, so it refuses without limit; a delay needs its
        // milliseconds.
        if (!(in >> value) && command == "delay") return false;
        if (operation.empty()) return false;
        std::lock_guard<std::mutex> lock(m_lock);
        (command == "refuse" ? m_refusals : m_delays)[operation] = value;
        return true;
    }
    if (command == "report") {
        long long type = 0, wParam = 0, lParam = 0;
        if (!(in >> type >> wParam >> lParam)) return false;
        reply = CStandinMirror::Inject(int(type), wParam, lParam) ? "queued" : "no callback";
        return true;
    }
    return false;
}

/*
 * Reads a module's log file whole and picks out this process's lines by their PID field. A
 * LogWatch notes the file's size when it is made; Lines starts from there and cuts each line down
 * to level and message, and With filters the result. Nothing is cached, so each call reads the
 * file again.
 */
#include "LogLines.h"

#include "LogWriter.h"
#include "TestSupport.h"

namespace {
std::string LogPath(const std::string& module) { return GetLogger()->LogFolder() + module + ".log"; }
} // namespace

std::vector<std::string> LogLinesWith(const std::string& module, const std::string& text, size_t from)
{
    // The tabs on both sides keep process 12 from also taking the lines of PID:123.
    const std::string pid = "\tPID:" + std::to_string(CurrentProcessId()) + "\t";
    const std::string bytes = ReadFileBytes(LogPath(module));
    std::vector<std::string> found;
    // A file shorter than `from` was emptied at its size limit since: all of
    // it is new.
    for (const std::string& line : Split(bytes.size() >= from ? bytes.substr(from) : bytes, "\r\n"))
        if (line.find(pid) != std::string::npos && line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

LogWatch::LogWatch(const std::string& module) : m_module(module)
{
    MakeDirectories(GetLogger()->LogFolder());
    m_start = ReadFileBytes(LogPath(module)).size();
}

std::vector<std::string> LogWatch::Lines() const
{
    std::vector<std::string> lines;
    for (const std::string& line : LogLinesWith(m_module, "", m_start)) {
        std::string level, info;
        for (const std::string& field : Split(line, "\t")) {
            // 9 is the length of "LogLevel:", as 8 below is of "LogInfo:". A line lacking a field
            // still comes out, with that part empty.
            if (field.compare(0, 9, "LogLevel:") == 0) level = field.substr(9);
            if (field.compare(0, 8, "LogInfo:") == 0) info = field.substr(8);
        }
        lines.push_back(level + " " + info);
    }
    return lines;
}

std::vector<std::string> LogWatch::With(const std::string& text) const
{
    std::vector<std::string> found;
    // The search sees "LEVEL LogInfo", so a level can be matched too, but not the line's other
    // fields.
    for (const std::string& line : Lines())
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

/*
 * Remembers the log's size at construction and, on each call, reads the file again and parses what
 * was added since.
 */
#include "PondraLogWatch.h"

#include "LogWriter.h"
#include "TestSupport.h"

PondraLogWatch::PondraLogWatch() : m_path(GetLogger()->LogFolder() + "Pondra.log")
{
    MakeDirectories(GetLogger()->LogFolder());
    m_start = ReadFileBytes(m_path).size();
}

std::vector<std::string> PondraLogWatch::Lines() const
{
    // The tabs on both sides keep process 12 from matching the lines of process 123.
    const std::string pid = "\tPID:" + std::to_string(CurrentProcessId()) + "\t";
    std::vector<std::string> lines;
    const std::string bytes = ReadFileBytes(m_path);
    // A file now shorter than at the start yields no lines, where substr would throw.
    for (const std::string& line : Split(bytes.size() > m_start ? bytes.substr(m_start) : std::string(), "\r\n")) {
        if (line.find(pid) == std::string::npos) continue;
        std::string level, info;
        for (const std::string& field : Split(line, "\t")) {
            if (field.compare(0, 9, "LogLevel:") == 0) level = field.substr(9);
            if (field.compare(0, 8, "LogInfo:") == 0) info = field.substr(8);
        }
        lines.push_back(level + " " + info);
    }
    return lines;
}

std::vector<std::string> PondraLogWatch::With(const std::string& text) const
{
    std::vector<std::string> found;
    for (const std::string& line : Lines())
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

#pragma once
// Reading back what this process wrote to a module's log file. Other test
// programs may write to the same file at the same time, so only lines with
// this process's id count.
#include <cstddef>
#include <string>
#include <vector>

// Lines (without CR LF) of <log folder><module>.log written by this process
// from byte `from` of the file on, that contain `text`.
std::vector<std::string> LogLinesWith(const std::string& module, const std::string& text, size_t from = 0);

// What this process adds to one module's log while a test runs.
class LogWatch {
public:
    // Creates the log folder and remembers where the file ends.
    explicit LogWatch(const std::string& module = "Pondra");

    // "LEVEL LogInfo" of each new line, in order; a TAB inside the message
    // reads "%09" as in the file.
    std::vector<std::string> Lines() const;
    // The new lines that contain `text`.
    std::vector<std::string> With(const std::string& text) const;

private:
    std::string m_module;
    size_t m_start = 0;
};

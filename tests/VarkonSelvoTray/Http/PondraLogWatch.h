#pragma once
// Reads what this process adds to the application's log ("Pondra.log")
// while a test runs. Other test programs may write to the same file at the
// same time, so only lines with this process's id count.
#include <string>
#include <vector>

class PondraLogWatch {
public:
    PondraLogWatch(); // creates the log folder, remembers where the file ends

    // "LEVEL LogInfo" of each new line of this process, in order; a TAB
    // inside the message reads "%09" as in the file.
    std::vector<std::string> Lines() const;
    // The new lines that contain `text`.
    std::vector<std::string> With(const std::string& text) const;

private:
    std::string m_path;
    size_t m_start = 0;
};

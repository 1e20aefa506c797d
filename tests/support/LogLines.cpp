#include "LogLines.h"

#include "LogWriter.h"
#include "TestSupport.h"

std::vector<std::string> LogLinesWith(const std::string& module, const std::string& text)
{
    std::vector<std::string> found;
    for (const auto& line : Split(ReadFileBytes(GetLogger()->LogFolder() + module + ".log"), "\r\n"))
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

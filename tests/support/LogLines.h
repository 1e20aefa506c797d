#pragma once
// Reading back what a module wrote to its log file.
#include <string>
#include <vector>

// Lines (without CR LF) of <log folder><module>.log that contain `text`.
std::vector<std::string> LogLinesWith(const std::string& module, const std::string& text);

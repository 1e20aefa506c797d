/*
 * Platform-independent helpers for tests: file operations, text splitting and conversion, unique
 * names and duration reports. The file helpers take an error_code and drop it, so a failed removal
 * or creation goes unreported and a failed existence check reads as false.
 */
#include "TestSupport.h"

#include "StringConvert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec);
}

void RemoveFile(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(path), ec);
}

void MakeDirectories(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path), ec);
}

// Empty parts are kept: "a,,b" split at "," gives "a", "" and "b", and an empty text gives one
// empty part.
std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string UniqueName(const std::string& prefix)
{
    // Process ids are reused (also by Wine within one prefix), so the time
    // keeps names apart from those of earlier runs.
    static std::atomic<int> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // Process id and clock separate processes and runs; the atomic counter separates calls within
    // one clock tick, also from several threads.
    return prefix + "_" + std::to_string(CurrentProcessId()) + "_" + std::to_string(now % 100000000) + "_" +
           std::to_string(++counter);
}

std::string Utf8(const std::wstring& text)
{
    std::string out;
    Unicode2Utf8S(text, out);
    return out;
}

void ReportDuration(const std::string& what, long long ms)
{
    std::cout << "[ duration ] " << what << " " << ms << std::endl;
    testing::Test::RecordProperty(what, std::to_string(ms));
}

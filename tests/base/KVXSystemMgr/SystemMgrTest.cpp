/*
 * Checks how a Windows version and product type map to the program's own version codes, first
 * through a table of inputs and then through the detection on the running system, which must also
 * leave one line in the log.
 */
#include "SystemMgr.h"

#include "LogLines.h"
#include "LogWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(SystemMgr, VersionTable)
{
    const BYTE workstation = VER_NT_WORKSTATION, server = VER_NT_SERVER, controller = VER_NT_DOMAIN_CONTROLLER;
    // The product type matters as well as the number: 6.1 gives 7 for a server or domain
    // controller but 8 for a workstation. Codes don't follow version order, since 6.2 server is 11
    // and 6.3 workstation is 10. 0 means not classified.
    struct Case {
        DWORD major, minor;
        BYTE type;
        int code;
    } cases[] = {
        {5, 0, workstation, 2},  {5, 0, server, 2},      {5, 1, workstation, 3},  {5, 2, server, 4},
        {5, 2, workstation, 4},  {6, 0, workstation, 5}, {6, 0, server, 6},       {6, 1, server, 7},
        {6, 1, controller, 7},   {6, 1, workstation, 8}, {6, 2, workstation, 9},  {6, 3, workstation, 10},
        {6, 2, server, 11},      {10, 0, workstation, 12},
        // Not classified.
        {6, 3, server, 0},       {10, 0, server, 0},     {10, 1, workstation, 0}, {4, 0, workstation, 0},
        {5, 3, workstation, 0},  {6, 4, workstation, 0}, {11, 0, workstation, 0}, {0, 0, workstation, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, ClassifyWindowsVersion(c.major, c.minor, c.type))
            << c.major << "." << c.minor << " type " << int(c.type);
}

// Wine's default prefix is Windows 10: kernel32.dll says 10.0 even where
// GetVersionExW, for a program without a compatibility manifest, says less.
TEST(SystemMgr, DetectsWindows10AndLogsTheVersionItFound)
{
    MakeDirectories(GetLogger()->LogFolder());
    const std::string line = "[GetWindowsVersion] detect win version is [10][0].";
    // The log may already hold this line from an earlier call, so the test counts before and after
    // and expects exactly one more.
    const size_t before = LogLinesWith("KVXSystemMgr", line).size();
    EXPECT_EQ(12, GetWindowsVersion());
    const auto lines = LogLinesWith("KVXSystemMgr", line);
    ASSERT_EQ(before + 1, lines.size());
    EXPECT_NE(std::string::npos, lines.back().find("LogLevel:DEBUG"));
    EXPECT_NE(std::string::npos, lines.back().find("CodeFile:SystemMgr.cpp"));
}

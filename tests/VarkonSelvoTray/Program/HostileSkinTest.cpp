// The tray program installed with a skin made hostile: small images whose
// decoding would cost far more than their headers say, and a main window
// document that asks the builder for far more work than it shows. The
// program refuses them with a log line naming the file and what it broke,
// and its window comes up with what remains and answers.
#include "TrayProgram.h"

#include "ChildProcess.h"
#include "ImageFixtures.h"
#include "ScratchFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

const TRgba kPalette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};

// Frames on a 1x1 screen that each claim 4096x4096.
std::string ClaimingGif(int frames, bool interlaced)
{
    return MakeGif(1, 1, kPalette, std::vector<TGifFrame>(frames, MakeClaimingFrame(4096, 4096, interlaced)));
}

} // namespace

TEST(TrayHostileSkin, HostileImagesAndDocumentsAreRefusedAndTheWindowComesUp)
{
    ScratchFolder install("tray-hostile");
    TrayProgram::CopyInstallation(install.Path().wstring());
    const std::filesystem::path res = install.Path() / "skin" / "Pondra" / "res";
    // The spinner: frames that would each decode whole; the QR code's
    // spinner: a thousand frames of which only a row each meets the screen;
    // the logo: a 1x1 PNG whose data inflates to 16 MiB.
    ASSERT_TRUE(WriteFileBytes((res / "btn_loading_label.gif").string(), ClaimingGif(20, true)));
    ASSERT_TRUE(WriteFileBytes((res / "qrcode_loading.gif").string(), ClaimingGif(1000, false)));
    ASSERT_TRUE(WriteFileBytes((res / "main_logo.png").string(), PackPng(1, 1, std::string(16 << 20, '\0'))));
    // The main window's document: after its window, a megabyte of elements
    // the builder passes over, and the document itself included five
    // times (each included copy includes itself again, eight deep).
    const std::string mainWnd = (install.Path() / "skin" / "Pondra" / "MainWnd.xml").string();
    std::string document = ReadFileBytes(mainWnd);
    const size_t end = document.rfind("</Window>");
    ASSERT_NE(std::string::npos, end);
    std::string hostile;
    while (hostile.size() < (1 << 20)) hostile += "<Pad text=\"" + std::string(200, 'x') + "\"/>";
    for (int i = 0; i < 5; ++i) hostile += "<Include source=\"MainWnd.xml\"/>";
    document.insert(end, hostile);
    ASSERT_TRUE(WriteFileBytes(mainWnd, document));

    TrayProgram::WriteSettings({L"language=en"});
    std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
    ASSERT_TRUE(program->Start(install.At(L"VarkonSelvoTray.exe"), 60000)) << program->Error();
    EXPECT_TRUE(program->WaitForWindowVisible(true, 40000));
    EXPECT_TRUE(program->WaitForLog(program->Pid(),
                                    "btn_loading_label.gif refused: its 2 frames decode 128.0 MiB of pixels", 40000));
    EXPECT_TRUE(program->WaitForLog(program->Pid(), "main_logo.png refused: its data inflates past", 40000));
    EXPECT_FALSE(program->LogHas(program->Pid(), "qrcode_loading.gif refused"));
    EXPECT_TRUE(program->WaitForLog(
        program->Pid(), "Skin MainWnd.xml cut short: its documents hold more than 8388608 characters", 40000));
    // The window answers: the settings page opens, and the program quits
    // from it.
    ASSERT_TRUE(program->Click("configbtn"));
    ASSERT_TRUE(program->WaitForPage(4, 40000));

    // What the start cost, reported (a loaded machine may take any time).
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program->Pid());
    if (process) {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof(counters);
        FILETIME created, exited, kernel, user;
        if (GetProcessMemoryInfo(process, &counters, sizeof(counters)) &&
            GetProcessTimes(process, &created, &exited, &kernel, &user)) {
            const unsigned long long cpu100ns =
                (static_cast<unsigned long long>(kernel.dwHighDateTime) << 32 | kernel.dwLowDateTime) +
                (static_cast<unsigned long long>(user.dwHighDateTime) << 32 | user.dwLowDateTime);
            printf("hostile skin: peak working set %llu MiB, CPU %llu ms\n",
                   static_cast<unsigned long long>(counters.PeakWorkingSetSize >> 20), cpu100ns / 10000);
            testing::Test::RecordProperty("peak MiB", static_cast<int>(counters.PeakWorkingSetSize >> 20));
            testing::Test::RecordProperty("cpu ms", static_cast<int>(cpu100ns / 10000));
        }
        CloseHandle(process);
    }
    ASSERT_TRUE(program->Click("configquitbtn"));
    EXPECT_EQ(0, program->WaitForExit(20000));
}

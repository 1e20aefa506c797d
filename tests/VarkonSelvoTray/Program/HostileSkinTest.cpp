// The tray program installed with a skin made hostile: small images whose
// decoding would cost far more than their headers say (or than the screen
// in front of the decoder once saw), and a main window document that asks
// the builder for far more work than it shows, first of all through an
// Include at the top of its layout. The program refuses them with a log
// line naming the file and what it broke, and its window comes up whole
// with what remains and answers.
#include "TrayProgram.h"

#include "ChildProcess.h"
#include "HostileImageFixtures.h"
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
    // spinner: one frame restored to previous on a 4096x4096 screen; the
    // rooms' spinner: a pixel whose codes build strings 4,090 long; the
    // logo: a 1x1 PNG whose data inflates to 16 MiB.
    ASSERT_TRUE(WriteFileBytes((res / "btn_loading_label.gif").string(), ClaimingGif(20, true)));
    ASSERT_TRUE(WriteFileBytes((res / "qrcode_loading.gif").string(),
                               MakeGifOfData(4096, 4096, 0, 0, 4096, 4096, LzwEncode({1}), 3)));
    ASSERT_TRUE(WriteFileBytes((res / "sub_screen_loading.gif").string(),
                               MakeGifOfData(1, 1, 0, 0, 1, 1, LzwLongStrings(32000))));
    ASSERT_TRUE(WriteFileBytes((res / "main_logo.png").string(), PackPng(1, 1, std::string(16 << 20, '\0'))));
    // Every other hostile image loaded with the window, by the document.
    const std::vector<THostileImage> images = HostileImages();
    std::string preload;
    for (const THostileImage& image : images) {
        ASSERT_TRUE(WriteFileBytes((res / image.file).string(), image.bytes));
        preload += "<Image name=\"res\\" + image.file + "\"/>";
    }
    // An Include that would read past what a skin may, before anything of
    // the window: a megabyte of elements that includes itself five times.
    std::string heavy = "<Window>";
    while (heavy.size() < (1 << 20)) heavy += "<Pad text=\"" + std::string(200, 'x') + "\"/>";
    for (int i = 0; i < 5; ++i) heavy += "<Include source=\"hostile_include.xml\"/>";
    ASSERT_TRUE(WriteFileBytes((install.Path() / "skin" / "Pondra" / "hostile_include.xml").string(),
                               heavy + "</Window>"));
    // The main window's document: the images first, that Include first in
    // its top layout, and after its window a megabyte of elements the
    // builder passes over and the document itself included five times.
    const std::string mainWnd = (install.Path() / "skin" / "Pondra" / "MainWnd.xml").string();
    std::string document = ReadFileBytes(mainWnd);
    const size_t end = document.rfind("</Window>");
    ASSERT_NE(std::string::npos, end);
    std::string hostile;
    while (hostile.size() < (1 << 20)) hostile += "<Pad text=\"" + std::string(200, 'x') + "\"/>";
    for (int i = 0; i < 5; ++i) hostile += "<Include source=\"MainWnd.xml\"/>";
    document.insert(end, hostile);
    const size_t top = document.find("<VerticalLayout");
    ASSERT_NE(std::string::npos, top);
    document.insert(document.find('>', top) + 1, "<Include source=\"hostile_include.xml\"/>");
    const size_t window = document.find("<Window");
    ASSERT_NE(std::string::npos, window);
    document.insert(document.find('>', window) + 1, preload);
    ASSERT_TRUE(WriteFileBytes(mainWnd, document));

    TrayProgram::WriteSettings({L"language=en"});
    std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
    ASSERT_TRUE(program->Start(install.At(L"VarkonSelvoTray.exe"), 60000)) << program->Error();
    EXPECT_TRUE(program->WaitForWindowVisible(true, 40000));
    EXPECT_TRUE(program->WaitForLog(program->Pid(),
                                    "btn_loading_label.gif refused: its 2 frames decode 128.0 MiB of pixels", 40000));
    EXPECT_TRUE(program->WaitForLog(program->Pid(),
                                    "qrcode_loading.gif refused: composing its 4096 x 4096 screen in 1 frames holds "
                                    "192.0 MiB with the canvas and the copy it restores from",
                                    40000));
    EXPECT_TRUE(program->WaitForLog(program->Pid(), "main_logo.png refused: its data inflates past", 40000));
    for (const THostileImage& image : images) {
        if (image.refusal.empty()) {
            EXPECT_FALSE(program->LogHas(program->Pid(), image.file + " refused")) << image.file;
        } else {
            EXPECT_TRUE(program->WaitForLog(program->Pid(), image.file + " refused: " + image.refusal, 40000))
                << image.file;
        }
    }
    EXPECT_FALSE(program->LogHas(program->Pid(), "sub_screen_loading.gif refused"));
    // The Include at the top is dropped whole; the document goes on after
    // it, and is not cut short.
    EXPECT_TRUE(program->WaitForLog(
        program->Pid(), "Skin MainWnd.xml: included document hostile_include.xml dropped: with it the skin", 40000));
    EXPECT_TRUE(program->WaitForLog(program->Pid(), "Skin MainWnd.xml: included document MainWnd.xml dropped", 40000));
    EXPECT_FALSE(program->LogHas(program->Pid(), "cut short"));
    // The window shows its first page and answers: the settings page
    // opens, and the program quits from it.
    ASSERT_TRUE(program->WaitForPage(0, 40000));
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

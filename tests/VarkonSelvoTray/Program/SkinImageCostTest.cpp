// The tray program installed with a skin whose images cost too much
// together rather than each: six 4096 x 4096 PNGs declared at window level,
// each within an image's limits; a 4096 x 4096 PNG that fails on its last
// row, declared a hundred times and painted; the animation control (GDI+)
// given an 8192 x 8192 PNG. The program refuses what passes the skin's
// budget with a log line naming it, tries a failed image once and screens
// the animation's file before GDI+ gets it: the window comes up with its
// own images, answers, stays under 300 MB and goes quiet. And one GIF that
// is refused named by a hundred controls of each kind that plays GIFs: it
// is tried once, and the window answers about as soon as when the GIF is
// the background of a hundred controls.
#include "TrayProgram.h"

#include "HostileImageFixtures.h"
#include "ImageFixtures.h"
#include "PngImage.h"
#include "ScratchFolder.h"
#include "SetUpWorkFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 4096 x 4096 RGBA PNG whose last row has a filter the format has not
// (5): its data inflates to exactly what its pixels need, and the decoder
// fails only once it has unfiltered every other row.
std::string FailingOnItsLastRow()
{
    const size_t row = 1 + 4096 * 4;
    std::string raw(4096 * row, '\0');
    raw[4095 * row] = 5;
    return PackPng(4096, 4096, raw);
}

struct TCostlySkin {
    const char* what;
    // Files written under res\, and what goes first into the main
    // window's document and into its top layout.
    std::vector<std::pair<std::string, std::string>> files;
    std::string windowLevel;
    std::string topLayout;
    // A log line that must come, and how often (0: at least once).
    std::string line;
    size_t times;
};

uint64_t CpuMs(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return ((static_cast<uint64_t>(kernel.dwHighDateTime) << 32 | kernel.dwLowDateTime) +
            (static_cast<uint64_t>(user.dwHighDateTime) << 32 | user.dwLowDateTime)) /
           10000;
}

// The share of the logo's pixels that the screen shows as the installed
// main_logo.png has them, in the logo's control: about 85 % of them are
// opaque, the rest show the window beneath.
double LogoShown(TrayProgram& program, const std::filesystem::path& res)
{
    PngImage logo;
    const ProbedControl control = program.Control("mainlogolabel");
    std::vector<unsigned char> bgra;
    if (!logo.Decode(ReadFileBytes((res / "main_logo.png").string())) || !control.visible ||
        !CaptureScreen(control.rect, bgra))
        return 0;
    const int width = control.rect.right - control.rect.left;
    int same = 0, all = 0;
    for (int y = 0; y < logo.height && y < control.rect.bottom - control.rect.top; ++y)
        for (int x = 0; x < logo.width && x < width; ++x) {
            const unsigned char* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
            const uint32_t want = logo.At(x, y);
            ++all;
            if (std::abs(p[2] - int(want >> 16 & 0xFF)) <= 8 && std::abs(p[1] - int(want >> 8 & 0xFF)) <= 8 &&
                std::abs(p[0] - int(want & 0xFF)) <= 8)
                ++same;
        }
    return all ? static_cast<double>(same) / all : 0;
}

// Writes the files under res\ of a copy of the installation, and puts
// `windowLevel` first into the main window's document and `topLayout`
// first into its top layout.
void MakeSkin(const ScratchFolder& install, const std::vector<std::pair<std::string, std::string>>& files,
              const std::string& windowLevel, const std::string& topLayout)
{
    const std::filesystem::path res = install.Path() / "skin" / "Pondra" / "res";
    for (const auto& file : files) ASSERT_TRUE(WriteFileBytes((res / file.first).string(), file.second));
    const std::string mainWnd = (install.Path() / "skin" / "Pondra" / "MainWnd.xml").string();
    std::string document = ReadFileBytes(mainWnd);
    const size_t top = document.find("<VerticalLayout");
    ASSERT_NE(std::string::npos, top);
    document.insert(document.find('>', top) + 1, topLayout);
    const size_t window = document.find("<Window");
    ASSERT_NE(std::string::npos, window);
    document.insert(document.find('>', window) + 1, windowLevel);
    ASSERT_TRUE(WriteFileBytes(mainWnd, document));
}

// Waits until the process took less than a tenth of two seconds, watched
// for two seconds at least, and no later than 40 s after `started`.
bool QuietBy40s(HANDLE process, ULONGLONG started)
{
    const ULONGLONG deadline = started + 40000, watched = GetTickCount64();
    std::vector<std::pair<ULONGLONG, uint64_t>> samples;
    for (;;) {
        samples.push_back({GetTickCount64(), CpuMs(process)});
        for (const auto& s : samples)
            if (samples.back().first - s.first >= 2000 && samples.back().second - s.second < 200) return true;
        if (samples.back().first >= deadline && samples.back().first - watched >= 2000) return false;
        Sleep(250);
    }
}

size_t LinesWith(TrayProgram& program, const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : program.LogLines(program.Pid()))
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

} // namespace

TEST(TraySkinImageCost, OneGifNamedByAHundredControlsIsTriedOnce)
{
    // A 1x1 GIF of 32 MiB of clear codes: its work is refused, after the
    // file is read and its blocks walked.
    const std::string clear = ImageOfSetUps(TSetUp::ClearCode, ((32 << 20) - 1024) / 256 * 255 * 4);
    auto hundred = [](const std::string& control) {
        std::string row = "<HorizontalLayout height=\"2\">";
        for (int i = 0; i < 100; ++i) row += control;
        return row + "</HorizontalLayout>";
    };
    const struct {
        const char* what;
        std::string topLayout;
        // The refusal's log line, as the kind of image names it.
        const char* line;
    } skins[] = {
        // First the reference: the same file as a background, which every
        // control looks up in the window's images.
        {"the background of 100 controls", hundred("<Control bkimage=\"res\\clear.gif\" width=\"1\"/>"),
         "Image res\\clear.gif refused: "},
        {"100 GIF labels", hundred("<GifLabel normalgif=\"res\\clear.gif\" width=\"1\"/>"),
         "GIF res\\clear.gif refused: "},
        {"100 GIF buttons", hundred("<GifButton normalgif=\"res\\clear.gif\" width=\"1\"/>"),
         "GIF res\\clear.gif refused: "},
        {"100 GIF animations", hundred("<GifAnim bkimage=\"res\\clear.gif\" width=\"1\"/>"),
         "Image res\\clear.gif refused: "},
        {"100 layouts with a background GIF", hundred("<VerticalLayout backgif=\"res\\clear.gif\" width=\"1\"/>"),
         "GIF res\\clear.gif refused: "},
    };
    ULONGLONG reference = 0;
    for (const auto& skin : skins) {
        SCOPED_TRACE(skin.what);
        ScratchFolder install("tray-one-gif");
        TrayProgram::CopyInstallation(install.Path().wstring());
        MakeSkin(install, {{"clear.gif", clear}}, "", skin.topLayout);
        if (HasFatalFailure()) return;

        TrayProgram::WriteSettings({L"language=en"});
        std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
        const ULONGLONG started = GetTickCount64();
        ASSERT_TRUE(program->Start(install.At(L"VarkonSelvoTray.exe"), 60000)) << program->Error();
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program->Pid());
        ASSERT_NE(nullptr, process);
        // The first answer: the settings page opens at a click. The
        // controls were asked for the GIF by then (they paint first). It
        // comes about as soon as with the background's: within 5 s more.
        EXPECT_TRUE(program->WaitForWindowVisible(true, 40000));
        EXPECT_TRUE(program->WaitForPage(0, 40000));
        EXPECT_TRUE(program->Click("configbtn"));
        EXPECT_TRUE(program->WaitForPage(4, 40000));
        const ULONGLONG firstAnswer = GetTickCount64() - started;
        if (reference) {
            EXPECT_LE(firstAnswer, reference + 5000) << "ms to the first answer; as a background: " << reference;
        } else {
            reference = firstAnswer;
        }
        printf("%s: first answer %llu ms after the start (as a background: %llu ms)\n", skin.what,
               static_cast<unsigned long long>(firstAnswer), static_cast<unsigned long long>(reference));
        EXPECT_TRUE(QuietBy40s(process, started)) << "busy 40 s after the start";
        EXPECT_EQ(1u, LinesWith(*program, skin.line));
        EXPECT_EQ(1u, LinesWith(*program, "clear.gif refused"));
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof(counters);
        ASSERT_TRUE(GetProcessMemoryInfo(process, &counters, sizeof(counters)));
        EXPECT_LT(counters.PeakWorkingSetSize, static_cast<SIZE_T>(300) * 1000 * 1000);
        CloseHandle(process);
        EXPECT_TRUE(program->Click("configquitbtn"));
        EXPECT_EQ(0, program->WaitForExit(20000));
    }
}

TEST(TraySkinImageCost, ASkinsCostlyImagesAreRefusedAndTheWindowKeepsItsOwn)
{
    const std::string big = PackPngStream(4096, 4096, DeflateZeros(PngRawSize(4096, 4096, 8, false)));
    std::string sixImages, hundredDeclarations;
    std::vector<std::pair<std::string, std::string>> bigFiles;
    for (int i = 1; i <= 6; ++i) {
        bigFiles.push_back({"big" + std::to_string(i) + ".png", big});
        sixImages += "<Image name=\"res\\big" + std::to_string(i) + ".png\"/>";
    }
    for (int i = 0; i < 100; ++i) hundredDeclarations += "<Image name=\"res\\failing.png\"/>";
    const std::vector<TCostlySkin> skins = {
        {"six 4096 x 4096 images", bigFiles, sixImages, "",
         "they may hold together", 0},
        {"an image failing on its last row, declared 100 times and painted",
         {{"failing.png", FailingOnItsLastRow()}},
         hundredDeclarations,
         "<Control bkimage=\"res\\failing.png\" height=\"4\"/>",
         "failing.png could not be decoded",
         1},
        {"an animation of an 8192 x 8192 PNG",
         {{"huge_anim.png", PackPngStream(8192, 8192, DeflateZeros(PngRawSize(8192, 8192, 8, false)))}},
         "",
         "<GifAnim bkimage=\"res\\huge_anim.png\" width=\"16\" height=\"16\"/>",
         "huge_anim.png refused: its header announces 8192 x 8192 pixels",
         1},
    };
    for (const TCostlySkin& skin : skins) {
        SCOPED_TRACE(skin.what);
        ScratchFolder install("tray-costly-images");
        TrayProgram::CopyInstallation(install.Path().wstring());
        const std::filesystem::path res = install.Path() / "skin" / "Pondra" / "res";
        MakeSkin(install, skin.files, skin.windowLevel, skin.topLayout);
        if (HasFatalFailure()) return;

        TrayProgram::WriteSettings({L"language=en"});
        std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
        const ULONGLONG started = GetTickCount64();
        ASSERT_TRUE(program->Start(install.At(L"VarkonSelvoTray.exe"), 60000)) << program->Error();
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program->Pid());
        ASSERT_NE(nullptr, process);
        EXPECT_TRUE(program->WaitForWindowVisible(true, 40000));
        EXPECT_TRUE(program->WaitForPage(0, 40000));
        EXPECT_TRUE(program->WaitForLog(program->Pid(), skin.line, 40000));
        // Its own images: the logo shows as installed.
        double shown = 0;
        EXPECT_TRUE(Eventually([&] { return (shown = LogoShown(*program, res)) > 0.75; }, 20000))
            << shown * 100 << " % of the logo's pixels";
        // Quiet before 40 s have passed since the start.
        EXPECT_TRUE(QuietBy40s(process, started)) << "busy 40 s after the start";
        // It answers: the settings page opens, and it quits from there.
        EXPECT_TRUE(program->Click("configbtn"));
        EXPECT_TRUE(program->WaitForPage(4, 40000));
        // Counted once the pages were painted, each of which looked the
        // image up again.
        if (skin.times) {
            EXPECT_EQ(skin.times, LinesWith(*program, skin.line));
        }
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof(counters);
        ASSERT_TRUE(GetProcessMemoryInfo(process, &counters, sizeof(counters)));
        printf("%s: peak working set %llu MiB, CPU %llu ms\n", skin.what,
               static_cast<unsigned long long>(counters.PeakWorkingSetSize >> 20),
               static_cast<unsigned long long>(CpuMs(process)));
        EXPECT_LT(counters.PeakWorkingSetSize, static_cast<SIZE_T>(300) * 1000 * 1000);
        CloseHandle(process);
        EXPECT_TRUE(program->Click("configquitbtn"));
        EXPECT_EQ(0, program->WaitForExit(20000));
    }
}

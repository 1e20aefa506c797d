// What a skin's images may cost together, through the paint manager and the
// render engine: one budget for all their bitmaps and the image being
// decoded, files whose size is checked before a byte is read, a name whose
// image failed tried once however often the skin names it, and a GIF that
// any number of controls play decoded once.
#include "HostileImageFixtures.h"
#include "ImageFixtures.h"
#include "LogLines.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"
#include "TestSupport.h"

#include "Controls/GifAnimUI.h"
#include "Controls/GifButtonUI.h"
#include "Controls/GifLabelUI.h"
#include "Core/PaintManagerUI.h"
#include "Core/VerticalLayoutUI.h"
#include "Render/GdiPainter.h"
#include "Image/SkinImageBudget.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <memory>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

class SkinImageBudgetTest : public testing::Test {
protected:
    ScratchFolder folder{"skinimages"};
    CPaintManagerUI pm;
};

SIZE_T PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) ? counters.PeakWorkingSetSize : 0;
}

} // namespace

TEST_F(SkinImageBudgetTest, AFileLargerThanAnImageMayHoldIsRefusedUnread)
{
    // 150 MiB of a file that holds no data (Wine sets its end without
    // writing), named as a still image, a GIF and through the manager.
    const std::wstring path = folder.At(L"huge.png");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER end = {};
    end.QuadPart = 150ll * 1024 * 1024;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    LogWatch log;
    const SIZE_T peakBefore = PeakWorkingSet();
    EXPECT_EQ(nullptr, CGdiPainter::LoadImageRes(path.c_str(), nullptr, 0));
    delete CGdiPainter::LoadGifRes(path.c_str());
    EXPECT_EQ(nullptr, pm.GetImageEx(path.c_str()));
    EXPECT_EQ(3u, log.With("huge.png refused: its file holds 150.0 MiB, more than the 32.0 MiB an image file may "
                           "hold")
                      .size())
        << testing::PrintToString(log.Lines());
    // Read, it would have been held whole before it was refused. (First in
    // this file: the images below raise the peak past what it would.)
    EXPECT_LT(PeakWorkingSet() - peakBefore, static_cast<SIZE_T>(32) << 20);
}

TEST_F(SkinImageBudgetTest, TheSkinsImagesTogetherStayWithinOneBudget)
{
    // Six transparent 4096 x 4096 PNGs, each within an image's own limits
    // (64 MiB as a bitmap), under six names.
    const std::string big = PackPngStream(4096, 4096, DeflateZeros(PngRawSize(4096, 4096, 8, false)));
    std::vector<std::wstring> names;
    for (int i = 1; i <= 6; ++i) names.push_back(WriteIn(folder, (L"big" + std::to_wstring(i) + L".png").c_str(), big));
    const std::wstring small = WriteIn(folder, L"small.png", MakePng(2, 2, std::vector<TRgba>(4, TRgba{1, 2, 3, 255})));
    const uint64_t heldBefore = CSkinImageBudget::Process().Held();
    LogWatch log;
    int loaded = 0;
    for (const std::wstring& name : names)
        if (pm.AddImage(name.c_str())) ++loaded;
    // What is left still takes a small image.
    EXPECT_NE(nullptr, pm.AddImage(small.c_str()));
    EXPECT_GE(loaded, 1);
    EXPECT_LE(static_cast<uint64_t>(loaded) * 64 * 1024 * 1024, kSkinImagesBudgetBytes);
    EXPECT_LE(CSkinImageBudget::Process().Held(), kSkinImagesBudgetBytes);
    // Those past it are refused, each with a line naming it and what the
    // skin's images hold.
    for (size_t i = static_cast<size_t>(loaded); i < names.size(); ++i)
        EXPECT_EQ(1u, log.With(Utf8(names[i]) + " refused: ").size()) << Utf8(names[i]) << "\n"
                                                                         << testing::PrintToString(log.Lines());
    EXPECT_EQ(names.size() - loaded, log.With("of the 200.0 MiB they may hold together").size())
        << testing::PrintToString(log.Lines());
    // Freed, they give their part back, and the next skin has it all.
    pm.RemoveAllImages();
    EXPECT_EQ(heldBefore, CSkinImageBudget::Process().Held());
    EXPECT_NE(nullptr, pm.AddImage(names.back().c_str()));
}

TEST_F(SkinImageBudgetTest, AnImageThatFailedIsTriedOnceHoweverOftenItIsNamed)
{
    // Refused by its header, and broken halfway.
    const std::wstring refused = WriteIn(folder, L"refused.png", MakePngHeader(8192, 8192));
    const std::string png = MakePng(64, 64, std::vector<TRgba>(64 * 64, TRgba{1, 2, 3, 255}));
    const std::wstring broken = WriteIn(folder, L"broken.png", png.substr(0, png.size() / 2));
    LogWatch log;
    const uint64_t heldBefore = CSkinImageBudget::Process().Held();
    // Declared a hundred times each, and looked up at as many paints.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(nullptr, pm.AddImage(refused.c_str()));
        EXPECT_EQ(nullptr, pm.AddImage(broken.c_str()));
        EXPECT_EQ(nullptr, pm.GetImageEx(refused.c_str()));
        EXPECT_EQ(nullptr, pm.GetImageEx(broken.c_str()));
    }
    EXPECT_EQ(heldBefore, CSkinImageBudget::Process().Held()) << "a failed image keeps none of the budget";
    EXPECT_EQ(1u, log.With("refused.png refused: its header announces 8192 x 8192 pixels").size())
        << testing::PrintToString(log.Lines());
    EXPECT_EQ(1u, log.With("broken.png could not be decoded").size()) << testing::PrintToString(log.Lines());
    // A manager sharing the first's resources does not try them either.
    CPaintManagerUI popup;
    ASSERT_TRUE(popup.SetParentResourceManager(&pm));
    EXPECT_EQ(nullptr, popup.GetImageEx(refused.c_str()));
    EXPECT_EQ(1u, log.With("refused.png refused").size());
    // A new skin tries them again; a file that is fixed then loads.
    pm.RemoveAllImages();
    EXPECT_TRUE(WriteBytes(broken, png));
    EXPECT_NE(nullptr, pm.GetImageEx(broken.c_str()));
    EXPECT_EQ(nullptr, pm.GetImageEx(refused.c_str()));
    EXPECT_EQ(2u, log.With("refused.png refused").size());
    EXPECT_GT(CSkinImageBudget::Process().Held(), heldBefore);
    pm.RemoveAllImages();
    EXPECT_EQ(heldBefore, CSkinImageBudget::Process().Held()) << "a freed image gives its share back";
}

TEST_F(SkinImageBudgetTest, AGifThatAHundredControlsOfEachKindPlayIsDecodedOnce)
{
    const TRgba palette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
    const std::vector<uint8_t> red(64 * 64, 1), blue(64 * 64, 2);
    const std::string playsBytes = MakeGif(64, 64, palette, {{red, 10, false}, {blue, 10, false}});
    const std::wstring plays = WriteIn(folder, L"plays.gif", playsBytes);
    TGifFrame dot;
    dot.indexes = {1};
    dot.delayCs = 1;
    dot.transparentZero = false;
    const std::wstring refused = WriteIn(folder, L"refused.gif", MakeGif(32767, 16383, palette, {dot}));
    CMemoryCanvas canvas(16, 16);
    const RECT rc = {0, 0, 16, 16};
    LogWatch log;
    for (const std::wstring& name : {plays, refused}) {
        const uint64_t heldBefore = CSkinImageBudget::Process().Held();
        std::vector<std::unique_ptr<CControlUI>> controls;
        // The labels and buttons look their frames up as they are named,
        // shown and painted; the layouts and the animations as they paint.
        for (int i = 0; i < 100; ++i) {
            auto* label = new CGifLabelUI;
            auto* button = new CGifButtonUI;
            auto* layout = new CVerticalLayoutUI;
            auto* anim = new CGifAnimUI;
            controls.emplace_back(label);
            controls.emplace_back(button);
            controls.emplace_back(layout);
            controls.emplace_back(anim);
            for (CControlUI* control : {static_cast<CControlUI*>(label), static_cast<CControlUI*>(button),
                                        static_cast<CControlUI*>(layout), static_cast<CControlUI*>(anim)})
                control->SetManager(&pm, nullptr, false);
            label->SetNormalGifFile(name.c_str());
            button->SetNormalGifFile(name.c_str());
            layout->SetAttribute(L"backgif", name.c_str());
            anim->SetBkImage(name.c_str());
            for (CControlUI* control : {static_cast<CControlUI*>(label), static_cast<CControlUI*>(button),
                                        static_cast<CControlUI*>(layout), static_cast<CControlUI*>(anim)}) {
                control->SetPos(rc);
                control->DoPaint(canvas.Dc(), rc);
            }
            EXPECT_EQ(name == plays, label->Playback().HasGif());
            EXPECT_EQ(name == plays ? 2u : 0u, anim->GetFrameCount());
        }
        // Counted once: the two frames' bitmaps, and what GDI+ holds of the
        // file (its copy and two bitmaps of the image's size).
        const uint64_t frames = 2 * 64 * 64 * 4;
        const uint64_t gdiplus = playsBytes.size() + 2 * 64 * 64 * 4;
        EXPECT_EQ(heldBefore + (name == plays ? frames + gdiplus : 0), CSkinImageBudget::Process().Held());
        controls.clear();
        pm.RemoveAllImages();
        EXPECT_EQ(heldBefore, CSkinImageBudget::Process().Held()) << "given back with the manager's images";
    }
    // Tried once by each kind that plays it: our frames, and GDI+'s.
    const std::vector<std::string> lines = log.With("refused.gif refused: its header announces a 32767 x 16383 screen");
    size_t ours = 0, gdiplus = 0;
    for (const std::string& line : lines) {
        if (line.find("GIF ") != std::string::npos) ++ours;
        if (line.find("Image ") != std::string::npos) ++gdiplus;
    }
    EXPECT_EQ(1u, ours) << testing::PrintToString(log.Lines());
    EXPECT_EQ(1u, gdiplus) << testing::PrintToString(log.Lines());
}

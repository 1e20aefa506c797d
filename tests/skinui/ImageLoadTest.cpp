// Loading skin images into premultiplied 32-bit bitmaps: from files, from
// the program's resources, GIF frames with their delays, and clean failures
// for what is missing or broken.
#include "ImageFixtures.h"
#include "LogLines.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"
#include "WorkImageFixtures.h"

#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"
#include "Render/GifFrames.h"
#include "Render/GifHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace SkinUI;

namespace {

struct ImageDeleter {
    void operator()(TImageInfo* image) const { CGdiPainter::FreeImage(image); }
};
typedef std::unique_ptr<TImageInfo, ImageDeleter> ImagePtr;

// The bitmap's pixels as 0xAARRGGBB values (its bytes are B, G, R, A), in
// memory order: a top-down bitmap starts with its top row.
std::vector<DWORD> PixelsOf(const TImageInfo* image)
{
    DIBSECTION ds = {};
    if (!image || GetObjectW(image->hBitmap, sizeof(ds), &ds) != sizeof(ds)) return {};
    EXPECT_EQ(32, ds.dsBm.bmBitsPixel);
    const DWORD* bits = static_cast<const DWORD*>(ds.dsBm.bmBits);
    return std::vector<DWORD>(bits, bits + image->nWidth * image->nHeight);
}

// One pixel of the bitmap, as PixelsOf gives them.
DWORD PixelAt(const TImageInfo* image, int x, int y)
{
    DIBSECTION ds = {};
    if (!image || GetObjectW(image->hBitmap, sizeof(ds), &ds) != sizeof(ds)) return 0xDEADBEEF;
    return static_cast<const DWORD*>(ds.dsBm.bmBits)[static_cast<size_t>(y) * image->nWidth + x];
}

class ImageLoadTest : public testing::Test {
protected:
    ScratchFolder folder{"imageload"};
    // Loads msimg32 and the rest of what the first manager sets up.
    CPaintManagerUI pm;
};

} // namespace

TEST_F(ImageLoadTest, PngPixelsArePremultipliedBgra)
{
    const std::vector<TRgba> pixels = {
        {255, 0, 0, 255}, {255, 255, 255, 128}, {0, 0, 0, 0}, {200, 100, 50, 51},
        {10, 20, 30, 255}, {255, 0, 255, 0},
    };
    ImagePtr image(CGdiPainter::LoadImageRes(WriteIn(folder, L"alpha.png", MakePng(3, 2, pixels)).c_str(), nullptr, 0));
    ASSERT_TRUE(image);
    EXPECT_EQ(3, image->nWidth);
    EXPECT_EQ(2, image->nHeight);
    EXPECT_TRUE(image->bAlpha);
    EXPECT_TRUE(image->sResType.IsEmpty());
    const std::vector<DWORD> expected = {0xFFFF0000, 0x80808080, 0x00000000, 0x3328140A, 0xFF0A141E, 0x00000000};
    EXPECT_EQ(expected, PixelsOf(image.get()));
}

TEST_F(ImageLoadTest, MaskColourBecomesTransparent)
{
    const std::vector<TRgba> pixels = {{255, 0, 255, 255}, {0, 128, 0, 255}};
    const std::wstring path = WriteIn(folder, L"mask.png", MakePng(2, 1, pixels));

    ImagePtr plain(CGdiPainter::LoadImageRes(path.c_str(), nullptr, 0));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->bAlpha) << "every pixel is opaque";
    EXPECT_EQ((std::vector<DWORD>{0xFFFF00FF, 0xFF008000}), PixelsOf(plain.get()));

    ImagePtr masked(CGdiPainter::LoadImageRes(path.c_str(), nullptr, 0xFFFF00FF));
    ASSERT_TRUE(masked);
    EXPECT_TRUE(masked->bAlpha);
    EXPECT_EQ((std::vector<DWORD>{0x00000000, 0xFF008000}), PixelsOf(masked.get()));
}

TEST_F(ImageLoadTest, MissingAndBrokenImagesFailCleanly)
{
    const std::string png = MakePng(2, 2, std::vector<TRgba>(4, TRgba{1, 2, 3, 255}));
    const std::wstring cases[] = {
        folder.At(L"missing.png"),
        WriteIn(folder, L"empty.png", ""),
        WriteIn(folder, L"garbage.png", std::string("\x89PNG\r\n\x1a\nnot really a picture", 28)),
        WriteIn(folder, L"truncated.png", png.substr(0, png.size() / 2)),
        WriteIn(folder, L"text.png", "just some text"),
        L"",
    };
    for (const std::wstring& path : cases) EXPECT_EQ(nullptr, CGdiPainter::LoadImageRes(path.c_str(), nullptr, 0)) << path;
    EXPECT_EQ(nullptr, CGdiPainter::LoadImageRes(nullptr, nullptr, 0));
    EXPECT_EQ(nullptr, CGdiPainter::LoadGifRes(folder.At(L"missing.gif").c_str()));
}

TEST_F(ImageLoadTest, ResourcesLoadFromTheProgram)
{
    // 301 PNG in the test program: opaque green and half-transparent white.
    ImagePtr byId(CGdiPainter::LoadImageRes(MAKEINTRESOURCEW(301), L"PNG", 0));
    ASSERT_TRUE(byId);
    EXPECT_EQ((std::vector<DWORD>{0xFF00FF00, 0x80808080}), PixelsOf(byId.get()));
    EXPECT_TRUE(byId->bAlpha);

    // The paint manager reads a decimal name as the resource id.
    TImageInfo* cached = pm.AddImage(L"301", L"PNG", 0);
    ASSERT_NE(nullptr, cached);
    EXPECT_EQ(CUIString(L"PNG"), cached->sResType);
    EXPECT_EQ(cached, pm.GetImage(L"301"));
    EXPECT_EQ(nullptr, pm.AddImage(L"logo", L"PNG", 0)) << "a resource name must be a number";
    EXPECT_EQ(nullptr, pm.AddImage(L"302", L"PNG", 0)) << "no such resource";

    // A resource that is not there: the name is tried as a file path.
    const std::wstring path = WriteIn(folder, L"fallback.png", MakePng(1, 1, {TRgba{0, 0, 255, 255}}));
    ImagePtr fallback(CGdiPainter::LoadImageRes(path.c_str(), L"PNG", 0));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(std::vector<DWORD>{0xFF0000FF}, PixelsOf(fallback.get()));
}

TEST_F(ImageLoadTest, GifFramesComposeAndKeepTheirDelays)
{
    const TRgba palette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
    // Frame 1 all red; frame 2 transparent on the left, blue on the right;
    // frame 3 green in the first pixel only.
    const std::vector<TGifFrame> frames = {
        {{1, 1, 1, 1, 1, 1, 1, 1}, 10, false},
        {{0, 0, 2, 2, 0, 0, 2, 2}, 20, true},
        {{3, 0, 0, 0, 0, 0, 0, 0}, 5, true},
    };
    std::unique_ptr<CGifFrames> gif(CGdiPainter::LoadGifRes(WriteIn(folder, L"anim.gif", MakeGif(4, 2, palette, frames)).c_str()));
    ASSERT_TRUE(gif);
    ASSERT_EQ(3, gif->GetFrameCount());
    EXPECT_EQ(100, gif->GetFrameAt(0)->nDelay);
    EXPECT_EQ(200, gif->GetFrameAt(1)->nDelay);
    EXPECT_EQ(50, gif->GetFrameAt(2)->nDelay);
    const DWORD red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00FF00;
    EXPECT_EQ(std::vector<DWORD>(8, red), PixelsOf(gif->GetFrameAt(0)));
    EXPECT_EQ((std::vector<DWORD>{red, red, blue, blue, red, red, blue, blue}), PixelsOf(gif->GetFrameAt(1)));
    EXPECT_EQ((std::vector<DWORD>{green, red, blue, blue, red, red, blue, blue}), PixelsOf(gif->GetFrameAt(2)));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(4, gif->GetFrameAt(i)->nWidth);

    // Bytes that are not a GIF give an empty frame list.
    std::unique_ptr<CGifFrames> notGif(
        CGdiPainter::LoadGifRes(WriteIn(folder, L"still.png", MakePng(1, 1, {TRgba{1, 2, 3, 255}})).c_str()));
    ASSERT_TRUE(notGif);
    EXPECT_EQ(0, notGif->GetFrameCount());
    CGifHandler cursor;
    EXPECT_EQ(nullptr, cursor.NextFrame(*notGif));
}

TEST_F(ImageLoadTest, GifFramesRestoreAndClearWhatTheyDisposeOf)
{
    const TRgba palette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
    auto frame = [](std::vector<uint8_t> indexes, int disposal, int left, int top, int width, int height) {
        TGifFrame f;
        f.indexes = std::move(indexes);
        f.delayCs = 1;
        f.transparentZero = true;
        f.disposal = disposal;
        f.left = left;
        f.top = top;
        f.width = width;
        f.height = height;
        return f;
    };
    const DWORD R = 0xFFFF0000, B = 0xFF0000FF, G = 0xFF00FF00, T = 0;
    // All red, then a blue square disposed of as the case says, then a
    // green pixel top right.
    const struct {
        int disposal;
        std::vector<DWORD> third;
    } cases[] = {
        {1, {R, B, B, G, R, B, B, R}},
        {2, {R, T, T, G, R, T, T, R}},
        {3, {R, R, R, G, R, R, R, R}},
    };
    for (const auto& c : cases) {
        const std::string bytes = MakeGif(4, 2, palette,
                                          {frame({1, 1, 1, 1, 1, 1, 1, 1}, 1, 0, 0, 4, 2),
                                           frame({2, 2, 2, 2}, c.disposal, 1, 0, 2, 2), frame({3}, 1, 3, 0, 1, 1)});
        std::unique_ptr<CGifFrames> gif(CGdiPainter::LoadGifRes(WriteIn(folder, L"dispose.gif", bytes).c_str()));
        ASSERT_TRUE(gif);
        ASSERT_EQ(3, gif->GetFrameCount()) << c.disposal;
        EXPECT_EQ((std::vector<DWORD>{R, B, B, R, R, B, B, R}), PixelsOf(gif->GetFrameAt(1))) << c.disposal;
        EXPECT_EQ(c.third, PixelsOf(gif->GetFrameAt(2))) << "disposal " << c.disposal;
    }
}

TEST_F(ImageLoadTest, ImagesAnnouncingMoreThanTheLimitAreRefusedWithALogLine)
{
    const TRgba palette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
    TGifFrame dot;
    dot.indexes = {1};
    dot.delayCs = 1;
    dot.transparentZero = false;
    dot.width = dot.height = 1;
    LogWatch log;
    const std::wstring png = WriteIn(folder, L"huge.png", MakePngHeader(8192, 8192));
    const std::wstring gif = WriteIn(folder, L"huge.gif", MakeGif(32767, 16383, palette, {dot}));
    EXPECT_EQ(nullptr, CGdiPainter::LoadImageRes(png.c_str(), nullptr, 0));
    std::unique_ptr<CGifFrames> frames(CGdiPainter::LoadGifRes(gif.c_str()));
    ASSERT_TRUE(frames);
    EXPECT_EQ(0, frames->GetFrameCount());
    // Through the paint manager: treated as missing.
    EXPECT_EQ(nullptr, pm.GetImageEx(png.c_str()));

    const std::vector<std::string> pngLines = log.With("huge.png refused: its header announces 8192 x 8192 pixels");
    EXPECT_EQ(2u, pngLines.size()) << "loaded directly and through the paint manager";
    EXPECT_EQ(1u, log.With("huge.gif refused: its header announces a 32767 x 16383 screen").size());
}

TEST_F(ImageLoadTest, ImagesWhoseDecodingWouldPassTheLimitsAreRefusedWithALogLine)
{
    const TRgba palette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
    const TGifFrame woven = MakeClaimingFrame(4096, 4096, true);
    TJpegSpec scans;
    scans.width = scans.height = 4096;
    scans.scans = 200;
    LogWatch log;
    const std::wstring png = WriteIn(folder, L"inflating.png", PackPng(1, 1, std::string(1 << 20, '\0')));
    const std::wstring jpeg = WriteIn(folder, L"scans.jpg", MakeJpeg(scans));
    const std::wstring gif = WriteIn(folder, L"woven.gif", MakeGif(1, 1, palette, std::vector<TGifFrame>(20, woven)));
    EXPECT_EQ(nullptr, CGdiPainter::LoadImageRes(png.c_str(), nullptr, 0));
    EXPECT_EQ(nullptr, CGdiPainter::LoadImageRes(jpeg.c_str(), nullptr, 0));
    std::unique_ptr<CGifFrames> frames(CGdiPainter::LoadGifRes(gif.c_str()));
    ASSERT_TRUE(frames);
    EXPECT_EQ(0, frames->GetFrameCount());
    for (const char* line : {"inflating.png refused: its data inflates past the 0.0 MiB its 1 x 1 pixels need",
                             "scans.jpg refused: its 200 scans walk 3355443200 component pixels",
                             "woven.gif refused: its 2 frames decode 128.0 MiB of pixels"})
        EXPECT_EQ(1u, log.With(line).size()) << line << "\n" << ::testing::PrintToString(log.Lines());
}

TEST_F(ImageLoadTest, PngsOfTheLargestSizeDecodeWhateverTheirDataHolds)
{
    // 4096 x 4096, the most pixels an image may have, laid out as an
    // encoder writes photographs: RGB and RGBA, of zeros and with up to
    // 24 MiB of data. The decoder frees each buffer before the next grows:
    // with the file it holds 152 MiB at the most.
    const struct {
        const char* what;
        int colour;
        size_t data;
    } cases[] = {
        {"RGB of zeros", 2, 0},
        {"RGBA of zeros", 6, 0},
        {"RGB with 24 MiB of data", 2, 24 << 20},
        {"RGBA with 8 MiB of data", 6, 8 << 20},
        {"RGBA with 24 MiB of data", 6, 24 << 20},
    };
    LogWatch log;
    for (const auto& c : cases) {
        const std::wstring path = WriteIn(folder, L"photo.png", MakeNoisyPng(4096, 4096, c.colour, c.data));
        ImagePtr image(CGdiPainter::LoadImageRes(path.c_str(), nullptr, 0));
        ASSERT_TRUE(image) << c.what << "\n" << ::testing::PrintToString(log.Lines());
        EXPECT_EQ(4096, image->nWidth);
        EXPECT_EQ(4096, image->nHeight);
        // Its last row is of zeros: opaque black, or transparent.
        EXPECT_EQ(c.colour == 6 ? 0u : 0xFF000000u, PixelAt(image.get(), 4095, 4095)) << c.what;
    }
    EXPECT_TRUE(log.With("photo.png refused").empty()) << ::testing::PrintToString(log.Lines());
}

TEST_F(ImageLoadTest, ImagesDearPerCodeTreeOrBufferDecodeWithinTheirBudgetOrAreRefused)
{
    // The program's heap takes back what the decoder frees: the 16-bit
    // PNGs whose buffers follow one another fit the memory an image may
    // hold, and decode unless those buffers take more time than an image
    // may; the rest are refused for their codes, trees or pixels made
    // safe. The GIFs as a still image (their first frame) and as an
    // animation.
    LogWatch log;
    const std::vector<TDearImage> dears = DearImages();
    for (size_t i = 0; i < dears.size(); ++i) {
        const TDearImage& dear = dears[i];
        const std::string bytes = dear.make();
        const std::string name = "dear" + std::to_string(i) + ".img";
        const std::wstring path = WriteIn(folder, std::wstring(name.begin(), name.end()), bytes);
        ImagePtr image(CGdiPainter::LoadImageRes(path.c_str(), nullptr, 0));
        EXPECT_EQ(dear.refusal.empty() || dear.firstFrameDecodes, image != nullptr) << dear.what;
        const bool gif = bytes.compare(0, 4, "GIF8") == 0;
        if (gif) {
            std::unique_ptr<CGifFrames> frames(CGdiPainter::LoadGifRes(path.c_str()));
            ASSERT_TRUE(frames);
            EXPECT_EQ(0, frames->GetFrameCount()) << dear.what;
        }
        const std::vector<std::string> refused = log.With(name + " refused: ");
        EXPECT_EQ(dear.refusal.empty() ? 0u : 1u + (gif && !dear.firstFrameDecodes), refused.size())
            << dear.what << "\n" << ::testing::PrintToString(refused);
        for (const std::string& line : refused)
            EXPECT_NE(std::string::npos, line.find(dear.refusal)) << dear.what << ": " << line;
    }
}

TEST_F(ImageLoadTest, SkinFolderZipAndZipInMemory)
{
    const std::vector<TRgba> pixels = {{0, 0, 255, 255}, {255, 255, 255, 128}};
    const std::string png = MakePng(2, 1, pixels);
    const std::vector<DWORD> expected = {0xFF0000FF, 0x80808080};
    WriteIn(folder, L"folder.png", png);
    const std::wstring outside = WriteIn(folder, L"outside.png", MakePng(1, 1, {TRgba{0, 255, 0, 255}}));
    const TRgba palette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
    const std::string gif = MakeGif(2, 1, palette, {{{1, 2}, 3, false}, {{0, 3}, 4, true}});
    std::vector<TZipEntry> entries = {
        {"res/zipped.png", png},
        {"anim.gif", gif},
        // Entries that must not be decoded: short of their declared size,
        // failing their CRC, declaring a size no image has.
        {"short.png", png, static_cast<int64_t>(png.size()) + 100},
        {"badcrc.png", png, -1, true},
        {"huge.png", png, 0xFFFFFFF0LL},
    };
    const std::string zip = MakeZip(entries);
    WriteIn(folder, L"skin.zip", zip);

    // The skin folder; a name not found there is tried as a path by itself.
    CPaintManagerUI::SetResourcePath(folder.Path().wstring().c_str());
    ImagePtr fromFolder(CGdiPainter::LoadImageRes(L"folder.png", nullptr, 0));
    ASSERT_TRUE(fromFolder);
    EXPECT_EQ(expected, PixelsOf(fromFolder.get()));
    ImagePtr byPath(CGdiPainter::LoadImageRes(outside.c_str(), nullptr, 0));
    ASSERT_TRUE(byPath);
    EXPECT_EQ(std::vector<DWORD>{0xFF00FF00}, PixelsOf(byPath.get()));
    EXPECT_EQ(nullptr, CGdiPainter::LoadImageRes(L"res\\zipped.png", nullptr, 0));

    // The zip next to the skin folder.
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    ASSERT_TRUE(CPaintManagerUI::IsResourceZip());
    ImagePtr zipped(CGdiPainter::LoadImageRes(L"res\\zipped.png", nullptr, 0));
    ASSERT_TRUE(zipped);
    EXPECT_EQ(expected, PixelsOf(zipped.get()));
    EXPECT_TRUE(zipped->bAlpha);
    std::unique_ptr<CGifFrames> frames(CGdiPainter::LoadGifRes(L"anim.gif"));
    ASSERT_TRUE(frames);
    ASSERT_EQ(2, frames->GetFrameCount());
    EXPECT_EQ((std::vector<DWORD>{0xFFFF0000, 0xFF00FF00}), PixelsOf(frames->GetFrameAt(1)));
    EXPECT_EQ(40, frames->GetFrameAt(1)->nDelay);
    for (const wchar_t* bad : {L"short.png", L"badcrc.png", L"huge.png", L"missing.png"})
        EXPECT_EQ(nullptr, CGdiPainter::LoadImageRes(bad, nullptr, 0)) << bad;
    EXPECT_EQ(nullptr, CGdiPainter::LoadImageRes(L"folder.png", nullptr, 0)) << "the zip, not the folder";
    ImagePtr stillByPath(CGdiPainter::LoadImageRes(outside.c_str(), nullptr, 0));
    EXPECT_TRUE(stillByPath) << "a full path still loads";
    // Through the paint manager's cache.
    TImageInfo* cached = pm.GetImageEx(L"res/zipped.png");
    ASSERT_NE(nullptr, cached);
    EXPECT_EQ(expected, PixelsOf(cached));

    // The same zip held in memory.
    CPaintManagerUI::SetResourceZipBuffer(zip.data(), static_cast<unsigned>(zip.size()));
    CPaintManagerUI::SetResourceZipMemory(static_cast<unsigned>(zip.size()));
    ImagePtr fromMemory(CGdiPainter::LoadImageRes(L"res/zipped.png", nullptr, 0));
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(expected, PixelsOf(fromMemory.get()));
    EXPECT_EQ(nullptr, CGdiPainter::LoadImageRes(L"badcrc.png", nullptr, 0));

    CPaintManagerUI::SetResourceZip(nullptr);
    CPaintManagerUI::SetResourcePath(nullptr);
    EXPECT_EQ(nullptr, CGdiPainter::LoadImageRes(L"folder.png", nullptr, 0));
}

TEST(GifHandlerTest, StepsForwardsBackwardsLoopingOrNot)
{
    struct Case {
        bool reverse, loop;
        int start;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {false, true, 0, {0, 1, 2, 0, 1, 2, 0}},
        {false, false, 0, {0, 1, 2, 2, 2}},
        {true, true, 0, {0, 2, 1, 0, 2}},
        {true, false, 2, {2, 1, 0, 0, 0}},
    };
    CGifFrames frames;
    std::vector<const TImageInfo*> added;
    for (int i = 0; i < 3; ++i) {
        TImageInfo* frame = new TImageInfo();
        added.push_back(frame);
        ASSERT_TRUE(frames.AddFrame(frame));
    }
    for (const Case& c : cases) {
        CGifHandler gif;
        gif.SetReverse(c.reverse);
        gif.SetLoop(c.loop);
        gif.SetCurrentIndex(c.start);
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            const TImageInfo* frame = gif.NextFrame(frames);
            shown.push_back(static_cast<int>(std::find(added.begin(), added.end(), frame) - added.begin()));
        }
        EXPECT_EQ(c.shown, shown) << "reverse " << c.reverse << " loop " << c.loop;
    }

    CGifFrames none;
    CGifHandler empty;
    EXPECT_EQ(nullptr, empty.NextFrame(none));
    CGifHandler stopped;
    stopped.SetStopped(true);
    EXPECT_EQ(nullptr, stopped.NextFrame(frames));
    EXPECT_EQ(0, stopped.GetCurrentIndex()) << "a stopped handler does not move";
}

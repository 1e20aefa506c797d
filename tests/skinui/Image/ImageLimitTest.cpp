// Images whose headers announce more pixels than the decoded-size limit are
// refused from the header alone: fast, and without the memory. The
// allocator is held to the limit while this program runs (ASan's
// allocation limit, or an address-space limit without ASan), so an image
// that would be decoded anyway ends the run instead of passing.
#include "HostileImageFixtures.h"
#include "ImageFixtures.h"
#include "ProcessMemory.h"
#include "SetUpWorkFixtures.h"
#include "WorkImageFixtures.h"

#include "Image/GifComposer.h"
#include "Image/StbImageDecode.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>

using namespace SkinUI;

#if defined(__SANITIZE_ADDRESS__)
#define PONDRA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PONDRA_ASAN 1
#endif
#endif

#ifdef PONDRA_ASAN
// No single allocation over the limit (plus room for stb's own buffers
// beside the pixels): past it ASan reports and the program fails.
// What is freed is reused soon: the peaks measured are what is held.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=80:quarantine_size_mb=4"; }
#endif

namespace {

class ImageLimit : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
#ifndef PONDRA_ASAN
        // Without ASan: the address space this program has now, plus the limit.
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + 96ull * 1024 * 1024;
        rlimit rl = {limit, limit};
        setrlimit(RLIMIT_AS, &rl);
#endif
    }

    // Runs `refuse` and checks it took no more memory than a fraction of
    // the limit: nothing was decoded. The time it took is reported, not
    // judged (a loaded machine may take any time).
    template <typename F> void RefusedFastAndSmall(const char* what, F refuse)
    {
        const bool peakKnown = ResetPeak();
        const long before = ResidentKiB();
        const auto start = std::chrono::steady_clock::now();
        refuse();
        const auto took = std::chrono::steady_clock::now() - start;
        RecordProperty(std::string(what) + " ms",
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        if (peakKnown) {
            EXPECT_LT(PeakKiB() - before, 16 * 1024) << what << ": KiB over the resident size before";
        }
    }
    // Decodes `bytes` as above: the result expected, pixels only when it
    // decoded.
    void ExpectDecode(const char* what, const std::string& bytes, TDecodeResult expected)
    {
        CDecodedImage image;
        TDecodeResult result = DECODE_OK;
        RefusedFastAndSmall(what, [&] {
            result = image.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        });
        EXPECT_EQ(expected, result) << what;
        EXPECT_EQ(expected == DECODE_OK, image.Pixels() != nullptr) << what;
    }
};

const TRgba kPalette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};

} // namespace

TEST_F(ImageLimit, StillImagesOverTheLimitAreRefusedFromTheHeader)
{
    struct Case {
        std::string bytes;
        int width, height;
    };
    const Case cases[] = {
        {MakePngHeader(8192, 8192), 8192, 8192},
        {MakePngHeader(20000, 3000), 20000, 3000},
        // A GIF read as a still image: its logical screen.
        {MakeGif(32767, 16383, kPalette, {}), 32767, 16383},
        // A top-down BMP announces its height negative.
        {MakeBmpHeader(9000, -8000), 9000, 8000},
        {MakeBmpHeader(8200, 8200), 8200, 8200},
    };
    for (const Case& k : cases) {
        CDecodedImage image;
        TDecodeResult result = DECODE_OK;
        RefusedFastAndSmall("still", [&] {
            result = image.Decode(reinterpret_cast<const unsigned char*>(k.bytes.data()), k.bytes.size());
        });
        EXPECT_EQ(DECODE_TOO_LARGE, result) << k.width;
        EXPECT_EQ(k.width, image.Width());
        EXPECT_EQ(k.height, image.Height());
        EXPECT_EQ(nullptr, image.Pixels());
    }
    // Just under the limit decodes (what the header announced is what comes).
    const std::string under = MakePng(2048, 2048, std::vector<TRgba>(2048 * 2048, TRgba{1, 2, 3, 255}));
    CDecodedImage image;
    EXPECT_EQ(DECODE_OK, image.Decode(reinterpret_cast<const unsigned char*>(under.data()), under.size()));
}

TEST_F(ImageLimit, GifsOverTheLimitAreRefusedFromTheirBlocks)
{
    // A 1x1 frame on a huge screen; a frame far larger than its screen;
    // five 2048x2048 frames (16 MiB each, 80 MiB together).
    TGifFrame dot;
    dot.indexes = {1};
    dot.delayCs = 1;
    dot.transparentZero = false;
    dot.width = dot.height = 1;
    // Interlaced: its rows come in passes, so it is decoded whole however
    // little of it meets the screen.
    TGifFrame wide = dot;
    wide.width = 65535;
    wide.height = 65535;
    wide.interlaced = true;
    TGifFrame full;
    full.indexes = {1};
    full.delayCs = 1;
    full.transparentZero = false;
    full.width = full.height = 1; // drawn small; the screen is what counts
    // More frames than a process should hold bitmaps for; frames that
    // decode whole (interlaced) past the limit, though the screen is 1x1.
    const TGifFrame woven = MakeClaimingFrame(4096, 4096, true);
    const struct {
        const char* what;
        std::string bytes;
        const char* refusal;
    } cases[] = {
        {"huge screen", MakeGif(32767, 16383, kPalette, {dot}), "its header announces a 32767 x 16383 screen"},
        {"huge frame", MakeGif(4, 4, kPalette, {wide}), "its 1 frames decode 16383.5 MiB of pixels"},
        {"many frames", MakeGif(2048, 2048, kPalette, {full, full, full, full, full}),
         "its 2048 x 2048 screen in 5 frames takes 80.0 MiB"},
        {"1001 frames", MakeGif(1, 1, kPalette, std::vector<TGifFrame>(1001, dot)), "it has more than 1000 frames"},
        {"interlaced", MakeGif(1, 1, kPalette, std::vector<TGifFrame>(20, woven)),
         "its 2 frames decode 128.0 MiB of pixels"},
    };
    for (const auto& k : cases) {
        CGifComposer gif;
        TDecodeResult result = DECODE_OK;
        RefusedFastAndSmall(k.what, [&] {
            result = gif.Open(reinterpret_cast<const unsigned char*>(k.bytes.data()), k.bytes.size());
        });
        EXPECT_EQ(DECODE_TOO_LARGE, result) << k.what;
        EXPECT_NE(std::string::npos, gif.Refusal().find(k.refusal)) << gif.Refusal();
    }
    // Four such frames are within the limit.
    CGifComposer four;
    const std::string ok = MakeGif(2048, 2048, kPalette, {full, full, full, full});
    EXPECT_EQ(DECODE_OK, four.Open(reinterpret_cast<const unsigned char*>(ok.data()), ok.size()));
    EXPECT_EQ(4, four.Count());
}

TEST_F(ImageLimit, APngChunkLongerThanTheFileIsRefusedBeforeItIsRead)
{
    // A small valid PNG whose last chunk before IEND declares 286 MB.
    std::string png = MakePng(3, 2, std::vector<TRgba>(6, TRgba{1, 2, 3, 255}));
    const size_t iend = png.size() - 12;
    png.insert(iend, std::string("\x11\x15\x13\x07IDAT", 8) + std::string(64, '\0'));
    CDecodedImage image;
    TDecodeResult result = DECODE_OK;
    RefusedFastAndSmall("long chunk", [&] {
        result = image.Decode(reinterpret_cast<const unsigned char*>(png.data()), png.size());
    });
    EXPECT_EQ(DECODE_FAILED, result);
    EXPECT_EQ(nullptr, image.Pixels());
}

TEST_F(ImageLimit, ABmpWithFewerBytesThanItsRowsNeedIsRefusedBeforeItIsDecoded)
{
    // 78 bytes whose header announces 1795x8446 at 24 bits (45 MB of rows,
    // under the limit): the decoder would read zeros past the end for
    // every row. Found by the image fuzz target.
    const std::string truncated(
        "\x42\x4D\x31\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x03\x07\x00\x00\xFE\x20"
        "\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x18\x00\x00\x00\x13\x0B\x00\x00\x13\x0B\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00\x00\x00\xFF\x00\x00\xFF"
        "\x00\x00\xFF\x00\x00\x00",
        78);
    // A whole BMP of 5x3 (rows of 15 bytes padded to 16) and the same cut
    // inside its last row; without its last row's padding it still holds
    // every pixel.
    const std::string whole = MakeBmp(5, 3, false, std::vector<TRgba>(15, TRgba{9, 8, 7, 255}));
    const std::string cut = whole.substr(0, whole.size() - 2);
    const std::string unpadded = whole.substr(0, whole.size() - 1);
    const struct {
        const char* what;
        const std::string& bytes;
        TDecodeResult expected;
    } cases[] = {
        {"fuzz input", truncated, DECODE_FAILED},
        {"cut in the last row", cut, DECODE_FAILED},
        {"whole", whole, DECODE_OK},
        {"last row unpadded", unpadded, DECODE_OK},
    };
    for (const auto& k : cases) ExpectDecode(k.what, k.bytes, k.expected);
}

namespace {

std::string Le16Bytes(int value) { return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// A 24-bit true-colour TGA's header, raw (type 2) or run-length (type 10).
std::string TgaHeader(int width, int height, bool runLength)
{
    return std::string("\0\0", 2) + static_cast<char>(runLength ? 10 : 2) + std::string(9, '\0') +
           Le16Bytes(width) + Le16Bytes(height) + "\x18\x20";
}

// A PIC with one packet of red, green and blue in mixed run-length rows.
std::string PicHeader(int width, int height)
{
    std::string pic("\x53\x80\xF6\x34", 4);
    pic += std::string(84, '\0') + "PICT";
    pic += std::string{static_cast<char>(width >> 8), static_cast<char>(width & 0xFF), static_cast<char>(height >> 8),
                       static_cast<char>(height & 0xFF)};
    pic += std::string(8, '\0');                  // ratio, fields, pad
    return pic + std::string("\0\x08\x02\xE0", 4); // last packet, 8 bits, mixed, RGB
}

} // namespace

TEST_F(ImageLimit, TgaAndPicFilesTooShortForTheirPixelsAreRefusedBeforeTheyAreDecoded)
{
    // 5x3: raw, 15 pixels of 3 bytes; run-length, one packet of 15 pixels;
    // PIC, a run of 5 pixels on each row.
    const std::string raw = TgaHeader(5, 3, false) + std::string(45, '\x40');
    const std::string packed = TgaHeader(5, 3, true) + "\x8E\x10\x20\x30";
    std::string pic = PicHeader(5, 3);
    for (int row = 0; row < 3; ++row) pic += "\x84\x10\x20\x30";
    // 4096x2048 (32 MiB decoded, under the limit) in a few bytes: the
    // decoder would fill every pixel it announces.
    const std::string rawShort = TgaHeader(4096, 2048, false) + std::string(30, '\x40');
    const std::string packedShort = TgaHeader(4096, 2048, true) + std::string(400, '\xFF');
    const std::string picShort = PicHeader(4096, 2048) + std::string(400, '\x84');
    const struct {
        const char* what;
        std::string bytes;
        TDecodeResult expected;
    } cases[] = {
        {"TGA whole", raw, DECODE_OK},
        {"TGA a byte short", raw.substr(0, raw.size() - 1), DECODE_FAILED},
        {"run-length TGA whole", packed, DECODE_OK},
        {"run-length TGA a byte short", packed.substr(0, packed.size() - 1), DECODE_FAILED},
        {"PIC whole", pic, DECODE_OK},
        {"TGA announcing 4096x2048", rawShort, DECODE_FAILED},
        {"run-length TGA announcing 4096x2048", packedShort, DECODE_FAILED},
        {"PIC announcing 4096x2048", picShort, DECODE_FAILED},
        // Short of its header's last byte, which the decoder reads as 0
        // (found by the image fuzz target): 16-bit pixels of 1473x10242.
        {"TGA of 17 bytes", TgaHeader(1473, 10242, false).substr(0, 16) + "\x10", DECODE_FAILED},
    };
    for (const auto& k : cases) ExpectDecode(k.what, k.bytes, k.expected);
}

TEST_F(ImageLimit, GifFramesAreDecodedOnlyWhereTheyMeetTheScreen)
{
    // A 1x1 screen whose frames each claim 4096x4096: only each frame's
    // first row lies on the screen, and only it is decoded.
    const TGifFrame claim = MakeClaimingFrame(4096, 4096);
    TGifFrame away = claim;
    away.left = 5000;
    const std::string onScreen = MakeGif(1, 1, kPalette, std::vector<TGifFrame>(1000, claim));
    const std::string offScreen = MakeGif(1, 1, kPalette, std::vector<TGifFrame>(1000, away));
    for (const std::string* bytes : {&onScreen, &offScreen}) {
        CGifComposer gif;
        int shown = 0;
        RefusedFastAndSmall("frames off the screen", [&] {
            ASSERT_EQ(DECODE_OK, gif.Open(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()));
            std::vector<uint32_t> firsts;
            shown = gif.Compose(
                [](void* context, const unsigned char* rgba, int) {
                    static_cast<std::vector<uint32_t>*>(context)->push_back(
                        (uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2]);
                    return true;
                },
                &firsts);
            ASSERT_EQ(1000u, firsts.size());
            // Red where the frame meets the screen; nothing drawn otherwise.
            EXPECT_EQ(bytes == &onScreen ? 0xFFFF0000u : 0u, firsts.back());
        });
        EXPECT_EQ(1000, shown);
    }
}

TEST_F(ImageLimit, StillImagesAreRefusedWhenTheDecodersOwnWorkWouldPassTheLimits)
{
    // A 1x1 PNG whose data inflates to 48 MiB.
    const std::string inflating = PackPng(1, 1, std::string(48 << 20, '\0'));
    // A PNG header of 4096x4096 at 16 bits a sample: 64 MiB when decoded,
    // four times that while decoding.
    std::string deep = MakePngHeader(4096, 4096);
    deep[24] = 16;
    TJpegSpec scans;
    scans.width = scans.height = 4096;
    scans.scans = 200;
    TJpegSpec cmyk;
    cmyk.width = cmyk.height = 4096;
    cmyk.components = 4;
    cmyk.progressive = true;
    const struct {
        const char* what;
        std::string bytes;
        const char* refusal;
    } cases[] = {
        {"inflating png", inflating, "its data inflates past the 0.0 MiB its 1 x 1 pixels need"},
        {"16-bit png", deep, "decoding its 4096 x 4096 pixels takes 320.1 MiB"},
        {"200 scans", MakeJpeg(scans), "its 200 scans walk 3355443200 component pixels"},
        {"progressive cmyk", MakeJpeg(cmyk), "decoding its 4096 x 4096 pixels takes 256.1 MiB"},
    };
    for (const auto& k : cases) {
        CDecodedImage image;
        TDecodeResult result = DECODE_OK;
        RefusedFastAndSmall(k.what, [&] {
            result = image.Decode(reinterpret_cast<const unsigned char*>(k.bytes.data()), k.bytes.size());
        });
        EXPECT_EQ(DECODE_TOO_LARGE, result) << k.what;
        EXPECT_NE(std::string::npos, image.Refusal().find(k.refusal)) << k.what << ": " << image.Refusal();
        EXPECT_EQ(nullptr, image.Pixels());
    }
    // Within the limits the same kinds decode.
    scans.width = scans.height = 256;
    scans.scans = 16;
    cmyk.width = cmyk.height = 1024;
    for (const std::string& ok : {MakeJpeg(scans), MakeJpeg(cmyk)}) {
        CDecodedImage image;
        EXPECT_EQ(DECODE_OK, image.Decode(reinterpret_cast<const unsigned char*>(ok.data()), ok.size()))
            << image.Refusal();
    }
}

TEST_F(ImageLimit, ImagesWhoseDecodingCostsOutOfProportionAreRefusedOrDecodeInLittleMemory)
{
    struct Case {
        std::string what;
        std::string bytes;
        TDecodeResult expected;
        std::string refusal;
    };
    std::vector<Case> cases;
    for (THostileImage& h : HostileImages()) {
        const TDecodeResult expected = h.outcome == THostileOutcome::Refused    ? DECODE_REFUSED
                                       : h.outcome == THostileOutcome::TooLarge ? DECODE_TOO_LARGE
                                                                                : DECODE_OK;
        cases.push_back({h.what, std::move(h.bytes), expected, h.refusal});
    }
    // Past this the decoder's work per byte alone would take too long.
    cases.push_back({"33 MiB", MakeBmpHeader(1, 1) + std::string(33 << 20, '\0'), DECODE_TOO_LARGE,
                     "its 33.0 MiB of data are more than the 32.0 MiB an image file may hold"});
    for (const auto& k : cases) {
        // As a still image, and (the GIFs) as an animation.
        CDecodedImage image;
        TDecodeResult result = DECODE_OK;
        RefusedFastAndSmall(k.what.c_str(), [&] {
            result = image.Decode(reinterpret_cast<const unsigned char*>(k.bytes.data()), k.bytes.size());
        });
        EXPECT_EQ(k.expected, result) << k.what << ": " << image.Refusal();
        EXPECT_NE(std::string::npos, image.Refusal().find(k.refusal)) << k.what << ": " << image.Refusal();
        EXPECT_EQ(k.expected == DECODE_OK, image.Pixels() != nullptr) << k.what;
        if (!CGifComposer::IsGif(reinterpret_cast<const unsigned char*>(k.bytes.data()), k.bytes.size())) continue;
        CGifComposer gif;
        int frames = 0;
        RefusedFastAndSmall(k.what.c_str(), [&] {
            result = gif.Open(reinterpret_cast<const unsigned char*>(k.bytes.data()), k.bytes.size());
            if (result == DECODE_OK) frames = gif.Compose([](void*, const unsigned char*, int) { return true; }, nullptr);
            // Refused while composing (a buffer the budget refused).
            if (gif.Refused()) result = DECODE_TOO_LARGE;
        });
        EXPECT_EQ(k.expected, result) << k.what << ": " << gif.Refusal();
        EXPECT_NE(std::string::npos, gif.Refusal().find(k.refusal)) << k.what << ": " << gif.Refusal();
        EXPECT_EQ(k.expected == DECODE_OK ? 1 : 0, frames) << k.what;
        // The codes are decoded until the screen's part of the frame is
        // drawn (both have one pixel there), and no further.
        if (result == DECODE_OK) {
            EXPECT_EQ(1u, gif.IndexesDecoded()) << k.what;
        }
    }
}

TEST_F(ImageLimit, EveryUnitOfWorkCountsAgainstTheBudget)
{
    // Each unit of work, as many as a budget of 10 ms pays for and then
    // one more (refused), and half as many (decoded). Structures before a
    // JPEG's frame header, and the chunks before a palette PNG's data, are
    // set up twice (the header reader builds or walks them as well). A
    // deflate block of dynamic codes is charged by the codes of its trees
    // (at least 258), every GIF code (a clear code too) alike, a 16-bit
    // grey and alpha PNG by what the decoder allocates one buffer after
    // another and fills (24 bytes a pixel with its bitmap). GIF frames
    // (1,000 at most) cannot pass it.
    const uint64_t budget = 10ull * 1000 * 1000 * 10;
    const struct {
        const char* what;
        TSetUp kind;
        uint64_t cost;
        uint64_t times;
    } cases[] = {
        {"PNG chunks", TSetUp::PngChunk, WorkCost::kPngChunk, 1},
        {"PNG chunks before a palette image's data", TSetUp::PalettePngChunk, WorkCost::kPngChunk, 2},
        {"fixed deflate blocks", TSetUp::FixedBlock, WorkCost::kDeflateFixedBlock, 1},
        {"dynamic deflate blocks", TSetUp::DynamicBlock, 258 * WorkCost::kDeflateDynamicCode, 1},
        {"deflate blocks of the largest code trees", TSetUp::LargestTrees, 316 * WorkCost::kDeflateDynamicCode, 1},
        {"stored deflate blocks", TSetUp::StoredBlock, WorkCost::kDeflateStoredBlock, 1},
        {"16-bit grey and alpha pixels", TSetUp::Grey16Pixel, 24 * WorkCost::kPngBufferByte, 1},
        {"Huffman AC tables", TSetUp::HuffmanAcTable, WorkCost::kJpegAcTable, 2},
        {"Huffman DC tables", TSetUp::HuffmanDcTable, WorkCost::kJpegDcTable, 2},
        {"quantisation tables", TSetUp::QuantTable, WorkCost::kJpegQuantTable, 2},
        {"comments", TSetUp::Comment, WorkCost::kJpegSegment, 2},
        {"scans", TSetUp::Scan, WorkCost::kJpegScan, 1},
        {"entropy-coded bytes", TSetUp::EntropyByte, WorkCost::kJpegEntropyByte, 1},
        {"GIF clear codes", TSetUp::ClearCode, WorkCost::kLzwCode, 1},
        {"GIF extensions", TSetUp::GifExtension, WorkCost::kGifExtension, 1},
        {"PSD run-length bytes", TSetUp::PsdRunByte, WorkCost::kPsdRunLengthByte, 1},
        {"PSD pixels made safe", TSetUp::PsdSafePixel, WorkCost::kPsdSafePixel, 1},
    };
    for (const auto& k : cases) {
        const uint64_t paid = budget / (k.cost * k.times);
        for (const uint64_t count : {paid + 1, paid / 2}) {
            const std::string bytes = ImageOfSetUps(k.kind, static_cast<size_t>(count));
            const bool over = count > paid;
            const TDecodeResult expected = over ? DECODE_TOO_LARGE : DECODE_OK;
            CDecodedImage image(kImageBudgetBytes, budget);
            const TDecodeResult result =
                image.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            EXPECT_EQ(expected, result) << k.what << " x " << count << ": " << image.Refusal();
            if (over) {
                EXPECT_NE(std::string::npos, image.Refusal().find("take more work than the 10.0 ms an image may take"))
                    << k.what << ": " << image.Refusal();
            }
        }
    }
}

TEST_F(ImageLimit, ImagesDearPerCodeTreeOrBufferAreRefusedBeforeTheirWork)
{
    // As a still image, and (the GIFs) as an animation: refused from what
    // the screen reads, before the decoder does the work, in little memory
    // (the 16-bit PNGs for all their buffers take, one after another,
    // where the heap keeps what is freed, as ASan's does).
    for (const TDearImage& dear : DearImages()) {
        // Decoded in a build whose heap takes back what is freed, within
        // more memory than this program allows: ImageLoadTest's.
        if (dear.refusal.empty()) continue;
        const std::string bytes = dear.make();
        const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
        CDecodedImage image;
        TDecodeResult result = DECODE_OK;
        if (!dear.firstFrameDecodes) {
            RefusedFastAndSmall(dear.what.c_str(), [&] { result = image.Decode(data, bytes.size()); });
            EXPECT_EQ(DECODE_TOO_LARGE, result) << dear.what;
            EXPECT_NE(std::string::npos, image.Refusal().find(dear.refusal)) << dear.what << ": " << image.Refusal();
        }
        if (!CGifComposer::IsGif(data, bytes.size())) continue;
        CGifComposer gif;
        RefusedFastAndSmall(dear.what.c_str(), [&] { result = gif.Open(data, bytes.size()); });
        EXPECT_EQ(DECODE_TOO_LARGE, result) << dear.what;
        EXPECT_NE(std::string::npos, gif.Refusal().find(dear.refusal)) << dear.what << ": " << gif.Refusal();
    }
}

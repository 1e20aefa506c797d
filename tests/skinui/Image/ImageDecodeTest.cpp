// Decoding skin images below the render engine, natively: GIF frames as our
// own decoding and composition makes them (every disposal, codes of every
// kind), clean failures for broken GIFs, BMP rows in either order, JPEG
// tables the decoder cannot hold, and the decoder's memory held to its
// budget where it allocates, as the build's heap holds it.
#include "HostileImageFixtures.h"
#include "ImageFixtures.h"
#include "WorkImageFixtures.h"

#include "Image/DecodeBudget.h"
#include "Image/GifComposer.h"
#include "Image/StbImageDecode.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// Each composed frame as 0xAARRGGBB values, and its delay.
struct TComposed {
    std::vector<std::vector<uint32_t>> frames;
    std::vector<int> delays;
    int width = 0;
    int height = 0;
};

bool Collect(void* context, const unsigned char* rgba, int delayMs)
{
    TComposed* out = static_cast<TComposed*>(context);
    std::vector<uint32_t> pixels;
    for (int i = 0; i < out->width * out->height; ++i) {
        const unsigned char* p = rgba + i * 4;
        pixels.push_back((uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
    }
    out->frames.push_back(pixels);
    out->delays.push_back(delayMs);
    return true;
}

TComposed Compose(const std::string& gif)
{
    TComposed out;
    CGifComposer composer;
    const auto* data = reinterpret_cast<const unsigned char*>(gif.data());
    EXPECT_EQ(DECODE_OK, composer.Open(data, gif.size()));
    out.width = composer.Width();
    out.height = composer.Height();
    EXPECT_EQ(composer.Count(), composer.Compose(Collect, &out));
    return out;
}

const TRgba kPalette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
const uint32_t R = 0xFFFF0000, B = 0xFF0000FF, G = 0xFF00FF00, T = 0x00000000;

TGifFrame Frame(std::vector<uint8_t> indexes, int delayCs, int disposal, int left, int top, int width, int height,
                bool transparentZero = false)
{
    TGifFrame f;
    f.indexes = std::move(indexes);
    f.delayCs = delayCs;
    f.transparentZero = transparentZero;
    f.disposal = disposal;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    return f;
}

} // namespace

TEST(GifComposer, RestoreToPreviousBringsBackTheFrameBeforeThePreviousOne)
{
    // A 4x2 screen: all red (kept), a blue square in the middle (restored
    // to what was before it afterwards), then a green pixel top right
    // (restored as well).
    const std::string gif = MakeGif(4, 2, kPalette,
                                    {Frame({1, 1, 1, 1, 1, 1, 1, 1}, 10, 1, 0, 0, 4, 2),
                                     Frame({2, 2, 2, 2}, 20, 3, 1, 0, 2, 2),
                                     Frame({3}, 30, 3, 3, 0, 1, 1)});
    const TComposed c = Compose(gif);
    ASSERT_EQ(3u, c.frames.size());
    EXPECT_EQ((std::vector<uint32_t>{R, R, R, R, R, R, R, R}), c.frames[0]);
    EXPECT_EQ((std::vector<uint32_t>{R, B, B, R, R, B, B, R}), c.frames[1]);
    EXPECT_EQ((std::vector<uint32_t>{R, R, R, G, R, R, R, R}), c.frames[2]);
    EXPECT_EQ((std::vector<int>{100, 200, 300}), c.delays);
}

TEST(GifComposer, EveryDisposalOnTheSameFrames)
{
    // Red everywhere, then a square whose top right pixel is transparent,
    // disposed of as the case says, then one green pixel bottom right.
    struct Case {
        int disposal;
        std::vector<uint32_t> third;
    };
    const Case cases[] = {
        {0, {R, B, R, R, R, B, B, G}},
        {1, {R, B, R, R, R, B, B, G}},
        // Back to the background (transparent), the transparent pixel too.
        {2, {R, T, T, R, R, T, T, G}},
        {3, {R, R, R, R, R, R, R, G}},
    };
    for (const Case& k : cases) {
        const std::string gif = MakeGif(4, 2, kPalette,
                                        {Frame({1, 1, 1, 1, 1, 1, 1, 1}, 1, 1, 0, 0, 4, 2),
                                         Frame({2, 0, 2, 2}, 1, k.disposal, 1, 0, 2, 2, true),
                                         Frame({3}, 1, 1, 3, 1, 1, 1)});
        const TComposed c = Compose(gif);
        ASSERT_EQ(3u, c.frames.size()) << k.disposal;
        EXPECT_EQ((std::vector<uint32_t>{R, B, R, R, R, B, B, R}), c.frames[1]) << k.disposal;
        EXPECT_EQ(k.third, c.frames[2]) << "disposal " << k.disposal;
    }
}

TEST(GifComposer, FramesPastTheScreenAreClippedAndAFirstFrameLeavesTheRestTransparent)
{
    const std::string gif = MakeGif(3, 2, kPalette,
                                    {Frame({1, 1, 1, 1}, 1, 2, 2, 1, 2, 2),
                                     Frame({3, 3, 3, 3}, 1, 1, 40, 40, 2, 2)});
    const TComposed c = Compose(gif);
    ASSERT_EQ(2u, c.frames.size());
    EXPECT_EQ((std::vector<uint32_t>{T, T, T, T, T, R}), c.frames[0]);
    EXPECT_EQ((std::vector<uint32_t>{T, T, T, T, T, T}), c.frames[1]) << "the red frame was disposed of";
}

TEST(GifComposer, BrokenGifsFailCleanlyOrKeepTheFramesBeforeTheBreak)
{
    const std::string good = MakeGif(2, 1, kPalette, {Frame({1, 2}, 1, 1, 0, 0, 2, 1), Frame({3, 3}, 1, 1, 0, 0, 2, 1)});
    struct Case {
        std::string bytes;
        TDecodeResult open;
        int frames;
    };
    const Case cases[] = {
        {"", DECODE_FAILED, 0},
        {"GIF89a", DECODE_FAILED, 0},
        {good.substr(0, 13), DECODE_FAILED, 0},
        {std::string("GIF89a\x00\x00\x01\x00\x00\x00\x00;", 14), DECODE_FAILED, 0},
        {"PNG not a gif", DECODE_FAILED, 0},
        {good, DECODE_OK, 2},
        // Cut inside the second frame: the first is kept.
        {good.substr(0, good.size() - 4), DECODE_OK, 1},
    };
    for (const Case& k : cases) {
        CGifComposer composer;
        TComposed out;
        EXPECT_EQ(k.open, composer.Open(reinterpret_cast<const unsigned char*>(k.bytes.data()), k.bytes.size()))
            << k.bytes.size();
        out.width = composer.Width();
        out.height = composer.Height();
        EXPECT_EQ(k.frames, composer.Compose(Collect, &out)) << k.bytes.size();
    }
}

TEST(StillImage, AJpegHuffmanTableOfMoreThan256CodesIsRefused)
{
    // An 8x8 grey baseline JPEG, its first Huffman table valid or holding
    // 455 codes (the decoder would write past its table of code sizes).
    auto jpeg = [](bool tooMany) {
        std::string j("\xFF\xD8\xFF\xDB\x00\x43\x00", 7);
        j += std::string(64, '\x01');
        const std::string frame("\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13);
        // The bad table before the frame header: the decoder reads it while
        // it only looks for the image size.
        if (!tooMany) j += frame;
        const std::string fine("\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16);
        const std::string many("\x01\x01\x00\x60\x70\x00\x00\x06\xEF\x00\x00\x00\x00\x00\x00\x00", 16);
        j += std::string("\xFF\xC4\x00\x14\x00", 5) + (tooMany ? many : fine) + std::string(1, '\0');
        j += std::string("\xFF\xC4\x00\x14\x10", 5) + fine + std::string(1, '\0');
        if (tooMany) j += frame;
        j += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x3F\xFF\xD9", 13);
        return j;
    };
    const std::string good = jpeg(false), bad = jpeg(true);
    CDecodedImage image;
    ASSERT_EQ(DECODE_OK, image.Decode(reinterpret_cast<const unsigned char*>(good.data()), good.size()));
    EXPECT_EQ(8, image.Width());
    // The bad table whole; and cut by the end of the data, whose counts the
    // decoder reads on past it.
    const std::string cut = good.substr(0, good.size() - 2) + std::string("\xFF\xC4\xFF\xFF\x01\x00\x01\x68\xFF\xD9", 10);
    // The bad table after fill bytes before the start marker.
    const std::string filled = "\xFF" + bad;
    for (const std::string* bytes : {&bad, &cut, &filled}) {
        EXPECT_EQ(DECODE_FAILED, image.Decode(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()));
        EXPECT_EQ(nullptr, image.Pixels());
    }
}

TEST(StillImage, AJpegScanDecodesOnlyWithHuffmanTablesDefinedBeforeIt)
{
    // The test image defines DC table 0 and AC table 0. A sequential scan
    // decodes with both of its components' tables; a progressive DC first
    // scan with the DC table only.
    auto jpeg = [](bool progressive, unsigned char tables) {
        TJpegSpec spec;
        spec.progressive = progressive;
        spec.scanTables = tables;
        return MakeJpeg(spec);
    };
    const struct {
        const char* what;
        std::string bytes;
        TDecodeResult expected;
        const char* refusal;
    } cases[] = {
        {"tables 0", jpeg(false, 0x00), DECODE_OK, ""},
        {"DC table 1", jpeg(false, 0x10), DECODE_REFUSED,
         "a scan decodes with the DC Huffman table 1, which no table segment before it defines"},
        {"AC table 3", jpeg(false, 0x03), DECODE_REFUSED,
         "a scan decodes with the AC Huffman table 3, which no table segment before it defines"},
        {"progressive DC scan naming AC table 2", jpeg(true, 0x02), DECODE_OK, ""},
        {"progressive DC scan of DC table 2", jpeg(true, 0x20), DECODE_REFUSED,
         "a scan decodes with the DC Huffman table 2, which no table segment before it defines"},
    };
    for (const auto& k : cases) {
        CDecodedImage image;
        EXPECT_EQ(k.expected, image.Decode(reinterpret_cast<const unsigned char*>(k.bytes.data()), k.bytes.size()))
            << k.what;
        EXPECT_EQ(k.refusal, image.Refusal()) << k.what;
    }
}

TEST(StillImage, WhatNoJpegScanCoversDecodesAsZeros)
{
    // Three components, a scan of the first only: the others' samples (a
    // sequential image's) or coefficients (a progressive one's) are never
    // written, and decode as zeros, not as whatever the heap held. Zero
    // chroma samples make green of a grey 128; zero coefficients, 128.
    const struct {
        bool progressive;
        uint32_t pixel;
    } cases[] = {{false, 0xFF00FF00}, {true, 0xFF808080}};
    for (const auto& k : cases) {
        TJpegSpec spec;
        spec.components = 3;
        spec.scanned = 1;
        spec.progressive = k.progressive;
        const std::string bytes = MakeJpeg(spec);
        CDecodedImage image;
        ASSERT_EQ(DECODE_OK, image.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
            << k.progressive << ": " << image.Refusal();
        for (int i = 0; i < 64; ++i) {
            const unsigned char* p = image.Pixels() + i * 4;
            const uint32_t argb = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            ASSERT_EQ(k.pixel, argb) << "progressive " << k.progressive << ", pixel " << i;
        }
    }
}

TEST(StillImage, BmpsStoredTopDownOrBottomUpDecodeToTheSameRows)
{
    // 3 x 2: rows of 9 bytes, padded to 12 in the file.
    const std::vector<TRgba> pixels = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
        {0, 0, 0, 255}, {255, 255, 255, 255}, {10, 20, 30, 255},
    };
    const std::vector<uint32_t> expected = {R, G, B, 0xFF000000, 0xFFFFFFFF, 0xFF0A141E};
    for (const bool topDown : {false, true}) {
        const std::string bmp = MakeBmp(3, 2, topDown, pixels);
        CDecodedImage image;
        ASSERT_EQ(DECODE_OK, image.Decode(reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size()))
            << "top-down " << topDown;
        EXPECT_EQ(3, image.Width());
        EXPECT_EQ(2, image.Height());
        std::vector<uint32_t> decoded;
        for (int i = 0; i < 6; ++i) {
            const unsigned char* p = image.Pixels() + i * 4;
            decoded.push_back((uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
        }
        EXPECT_EQ(expected, decoded) << "top-down " << topDown;
    }
    // A height with no magnitude of its own is no image.
    const std::string bmp = MakeBmpHeader(1, INT32_MIN) + std::string(4, '\0');
    CDecodedImage image;
    EXPECT_EQ(DECODE_FAILED, image.Decode(reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size()));
    EXPECT_EQ(nullptr, image.Pixels());
}

TEST(StillImage, InputsTheDecoderWouldMishandleAreRefusedOrMadeSafe)
{
    // Progressive DC scans whose blocks each add 32767 to the DC value:
    // nine blocks shifted by a point transform of 13 overflow the
    // decoder's int; a transform past 10 bits is refused. Seventy blocks
    // shifted by 10 overflow too, and wrap: the image decodes.
    const TJpegSpec shifted = DcOverflowScans(9, 13);
    const TJpegSpec wrapping = DcOverflowScans(70, 10);
    const struct {
        const char* what;
        std::string bytes;
        TDecodeResult expected;
    } cases[] = {
        {"point transform 13", MakeJpeg(shifted), DECODE_FAILED},
        {"wrapping", MakeJpeg(wrapping), DECODE_OK},
        // A PSD announcing 4000x4000 in 60 bytes: its planes are not there.
        {"short psd", MakePsd(4000, 4000, {std::string(20, '\x7F')}), DECODE_FAILED},
        // A scan header whose length (1) does not cover its own length
        // field, at the end: its survey must not read past the data.
        {"scan length 1", MakeJpeg(TJpegSpec()).insert(MakeJpeg(TJpegSpec()).size() - 2, "\xFF\xDA\x00\x01", 4),
         DECODE_FAILED},
        // Bytes after a PNG's end chunk are never read as chunks, whatever
        // length they declare.
        {"after the end", MakePng(1, 1, {TRgba{1, 2, 3, 255}}) + std::string("\x7F\xFF\xFF\xF0IDAT", 8), DECODE_OK},
    };
    for (const auto& k : cases) {
        CDecodedImage image;
        EXPECT_EQ(k.expected, image.Decode(reinterpret_cast<const unsigned char*>(k.bytes.data()), k.bytes.size()))
            << k.what;
    }

    // A PSD with alpha holds colours blended with white, and the decoder
    // takes the white out again: black at half alpha would come out
    // negative. Such colours come out black; the others as they were.
    const std::string psd = MakePsd(2, 1, {std::string("\x00\xFF", 2), std::string("\x00\x80", 2),
                                           std::string("\x00\xFF", 2), std::string("\x80\x80", 2)});
    CDecodedImage image;
    ASSERT_EQ(DECODE_OK, image.Decode(reinterpret_cast<const unsigned char*>(psd.data()), psd.size()));
    const unsigned char* p = image.Pixels();
    EXPECT_EQ((std::vector<int>{0, 0, 0, 128}), (std::vector<int>{p[0], p[1], p[2], p[3]}));
    EXPECT_EQ((std::vector<int>{255, 1, 255, 128}), (std::vector<int>{p[4], p[5], p[6], p[7]}));
}

TEST(GifComposer, FramesDecodeFromCodesOfEveryKind)
{
    // Indexes with repeats (strings grow), noise that fills the table many
    // times over (it starts again at each clear code), and the same frames
    // without a clear code first.
    std::vector<uint8_t> pattern, noise;
    for (int i = 0; i < 64 * 64; ++i) pattern.push_back(static_cast<uint8_t>((i / 7 + i / 64) % 4));
    uint32_t seed = 12345;
    for (int i = 0; i < 256 * 256; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.push_back(static_cast<uint8_t>((seed >> 16) % 4));
    }
    const uint32_t kColours[4] = {0xFF000000, R, B, G};
    const struct {
        const char* what;
        int size;
        const std::vector<uint8_t>& indexes;
        bool leadingClear;
        bool interlaced;
    } cases[] = {
        {"pattern", 64, pattern, true, false},
        {"pattern without a clear code first", 64, pattern, false, false},
        {"noise", 256, noise, true, false},
        {"noise, interlaced", 256, noise, false, true},
    };
    for (const auto& k : cases) {
        const std::string gif =
            MakeGifOfData(k.size, k.size, 0, 0, k.size, k.size, LzwEncode(k.indexes, k.leadingClear), 1, k.interlaced);
        const TComposed c = Compose(gif);
        ASSERT_EQ(1u, c.frames.size()) << k.what;
        // Interlaced rows are stored every eighth from 0, every eighth from
        // 4, every fourth from 2, every second from 1.
        std::vector<int> rows;
        if (k.interlaced) {
            for (int start : {0, 4, 2, 1})
                for (int y = start; y < k.size; y += start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2) rows.push_back(y);
        } else {
            for (int y = 0; y < k.size; ++y) rows.push_back(y);
        }
        int wrong = 0;
        for (int i = 0; i < k.size; ++i)
            for (int x = 0; x < k.size; ++x)
                wrong += c.frames[0][rows[i] * k.size + x] != kColours[k.indexes[i * k.size + x]];
        EXPECT_EQ(0, wrong) << k.what;
    }
}

TEST(GifComposer, AFrameIsClippedToTheScreenInBothDirectionsAndItsCodesDecodedOnlyThatFar)
{
    // A 3x2 screen; a frame of 4x3 at 1,0 whose codes hold 4x3 indexes
    // and, after them, codes building strings of thousands: only the first
    // two rows are decoded, and only their first two columns drawn.
    std::vector<uint8_t> indexes = {1, 2, 3, 1, 2, 3, 1, 2, 3, 3, 3, 3};
    const std::string data = LzwEncode(indexes);
    const std::string gif = MakeGifOfData(3, 2, 1, 0, 4, 3, data);
    CGifComposer composer;
    ASSERT_EQ(DECODE_OK, composer.Open(reinterpret_cast<const unsigned char*>(gif.data()), gif.size()));
    TComposed c;
    c.width = composer.Width();
    c.height = composer.Height();
    ASSERT_EQ(1, composer.Compose(Collect, &c));
    EXPECT_EQ((std::vector<uint32_t>{T, R, B, T, B, G}), c.frames[0]);
    EXPECT_EQ(8u, composer.IndexesDecoded());
    // A frame of one pixel whose codes then build strings 4,090 long:
    // decoding stops at the pixel.
    const std::string strings = MakeGifOfData(1, 1, 0, 0, 1, 1, LzwLongStrings(32000));
    CGifComposer dot;
    ASSERT_EQ(DECODE_OK, dot.Open(reinterpret_cast<const unsigned char*>(strings.data()), strings.size()));
    TComposed one;
    one.width = one.height = 1;
    ASSERT_EQ(1, dot.Compose(Collect, &one));
    EXPECT_EQ(0xFF000000u, one.frames[0][0]);
    EXPECT_EQ(1u, dot.IndexesDecoded());
}

TEST(DecodeBudget, TheDecoderAllocatesOnlyWithinTheBudgetOfTheDecode)
{
    // 512x512: 1 MiB of pixels, and the data inflated beside them.
    const std::string png = MakePng(512, 512, std::vector<TRgba>(512 * 512, TRgba{1, 2, 3, 255}));
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    const int size = static_cast<int>(png.size());
    for (const uint64_t limit : {uint64_t{8} << 20, uint64_t{1} << 20}) {
        CDecodeBudget budget(limit);
        int width = 0, height = 0, channels = 0;
        {
            CDecodeBudget::CScope scope(budget);
            unsigned char* pixels = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
            EXPECT_EQ(limit > (2u << 20), pixels != nullptr) << limit;
            // Refused past the budget, it fails as when memory runs out.
            EXPECT_EQ(pixels == nullptr, budget.Refused() > 0) << limit;
            // Its output is held until it is freed.
            EXPECT_GE(budget.Held(), pixels ? 512u * 512 * 4 : 0u);
            stbi_image_free(pixels);
        }
        EXPECT_EQ(0u, budget.Held()) << limit;
        EXPECT_LE(budget.Peak(), limit);
        EXPECT_GE(budget.Peak(), limit > (2u << 20) ? 2u * 512 * 512 * 4 : 0u) << "the data and the pixels";
    }
    // Outside a decode's budget it can allocate nothing, so decodes nothing.
    int width = 0, height = 0, channels = 0;
    EXPECT_EQ(nullptr, stbi_load_from_memory(bytes, size, &width, &height, &channels, 4));
}

TEST(DecodeBudget, APngsDecodeHoldsWhatTheBuildsHeapHoldsAndTheScreenCountsItFirst)
{
    // PNGs of every buffer the decoder makes one after another: the data
    // gathered from many chunks, the inflated data grown, the unfiltered
    // image and each pass's, a palette expanded, an alpha added, 16-bit
    // samples widened to 4 channels and narrowed. A decode's peak, found
    // with the limit lifted, is what the screen counts before a pixel is
    // decoded: a byte less and the screen refuses the image, before the
    // decoder allocates for it; with room for the decoder's small blocks
    // it decodes. Where the heap keeps what is freed (the fuzz target's)
    // the peak is every buffer together, where it takes it back (the
    // release build's) the most held at once: no more, and less where the
    // buffers rather than the pixels beside their bitmap make it.
    std::string transparency, palette;
    Chunk(transparency, "tRNS", std::string(2, '\0'));
    Chunk(palette, "PLTE", std::string(16 * 3, '\x40'));
    const struct {
        const char* what;
        std::string png;
    } kinds[] = {
        {"RGB with its data in 8 KiB chunks", MakeNoisyPng(512, 512, 2, 512 << 10)},
        {"RGBA", MakeNoisyPng(512, 512, 6, 0)},
        {"8-bit grey", PngOfPaethRows(512, 512, 1, 0, 8, false)},
        {"4-bit palette, interlaced", PngOfPaethRows(512, 512, 1, 3, 4, true, palette)},
        {"16-bit grey and alpha", PngOfPaethRows(512, 512, 2, 4, 16, false)},
        {"16-bit grey with transparency, interlaced", PngOfPaethRows(512, 512, 1, 0, 16, true, transparency)},
    };
    const uint64_t kRoom = 128 << 10;
    for (const auto& kind : kinds) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(kind.png.data());
        uint64_t peaks[2] = {};
        for (const TFreedMemory freed : {FREED_RETURNED, FREED_KEPT}) {
            const char* heap = freed == FREED_KEPT ? "freed blocks kept" : "freed blocks returned";
            CDecodedImage lifted(uint64_t{1} << 40, kImageWorkBudget, freed);
            ASSERT_EQ(DECODE_OK, lifted.Decode(bytes, kind.png.size())) << kind.what << ", " << heap;
            const uint64_t peak = peaks[freed] = lifted.Budget().Peak();
            CDecodedImage room(peak + kRoom, kImageWorkBudget, freed);
            EXPECT_EQ(DECODE_OK, room.Decode(bytes, kind.png.size())) << kind.what << ", " << heap << ": "
                                                                      << room.Refusal();
            CDecodedImage tooSmall(peak - 1, kImageWorkBudget, freed);
            EXPECT_EQ(DECODE_TOO_LARGE, tooSmall.Decode(bytes, kind.png.size())) << kind.what << ", " << heap;
            EXPECT_EQ(0u, tooSmall.Budget().Refused()) << kind.what << ", " << heap << ": the decoder ran";
            EXPECT_EQ(0u, tooSmall.Refusal().find("decoding its 512 x 512 pixels takes"))
                << kind.what << ", " << heap << ": " << tooSmall.Refusal();
        }
        EXPECT_LE(peaks[FREED_RETURNED], peaks[FREED_KEPT]) << kind.what;
    }
}

TEST(DecodeBudget, APngOfTheLargestSizeDecodesInTheReleaseBuildWhereItsBuffersTogetherPassTheLimit)
{
    // 4096 x 4096 RGBA with 24 MiB of data: the decoder holds 128.1 MiB
    // at most beside the file, 192.1 MiB in all one buffer after another.
    const std::string png = MakeNoisyPng(4096, 4096, 6, 24 << 20);
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    CDecodedImage kept(kImageBudgetBytes, kImageWorkBudget, FREED_KEPT);
    EXPECT_EQ(DECODE_TOO_LARGE, kept.Decode(bytes, png.size()));
    EXPECT_EQ(0u, kept.Refusal().find("decoding its 4096 x 4096 pixels takes 192.1 MiB")) << kept.Refusal();
    CDecodedImage returned(kImageBudgetBytes, kImageWorkBudget, FREED_RETURNED);
    EXPECT_EQ(DECODE_OK, returned.Decode(bytes, png.size())) << returned.Refusal();
    EXPECT_LE(returned.Budget().Peak(), kImageBudgetBytes);
}

// The QR bitmap file: its header and size, black and white 4 x 4 blocks,
// the finder patterns, the failures and their log lines; natively, zbarimg
// reads back exactly the text that was encoded.
#include "QRGenerator.h"

#include "LogLines.h"
#include "ScratchFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {
uint32_t Get32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// A bitmap as the file holds it: 24-bit pixels, rows of 3 x width bytes
// (no padding: the width is a multiple of 4), top row first.
struct Bitmap {
    int width = 0;
    int height = 0; // as stored (negative: top row first)
    std::string pixels;

    // 0 black, 255 white, -1 any other colour.
    int At(int x, int y) const
    {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        const uint8_t b = uint8_t(pixels[at]), g = uint8_t(pixels[at + 1]), r = uint8_t(pixels[at + 2]);
        if (b == 0 && g == 0 && r == 0) return 0;
        if (b == 255 && g == 255 && r == 255) return 255;
        return -1;
    }
};

Bitmap ReadBitmap(const std::string& bytes)
{
    Bitmap bitmap;
    if (bytes.size() < 54) return bitmap;
    bitmap.width = int(Get32(bytes, 18));
    bitmap.height = int32_t(Get32(bytes, 22));
    bitmap.pixels = bytes.substr(Get32(bytes, 10));
    return bitmap;
}

// The symbol's width in modules of a version.
int Modules(int version) { return 17 + 4 * version; }

class QRGeneratorTest : public testing::Test {
protected:
    QRGeneratorTest() : folder("qrgen")
    {
        generator.SetPath(Narrow(folder.Path().wstring()) + std::string(1, char(std::filesystem::path::preferred_separator)));
    }

    std::string PathOf(const std::string& name) const { return generator.GetPath() + name; }

    // Encodes `text` into `name` and returns the file's bytes ("" when none).
    std::string Make(const std::string& text, const std::string& name)
    {
        generator.SetText(text);
        EXPECT_TRUE(generator.Generate(name)) << text;
        return ReadFileBytes(PathOf(name));
    }

    ScratchFolder folder;
    QRGenerator generator;
    LogWatch log;
};

TEST_F(QRGeneratorTest, HeaderOfAVersionOneSymbol)
{
    // Seven bytes are the most that version 1 holds at level H: 21 modules.
    const std::string bytes = Make("Pondra7", "7");
    ASSERT_EQ(21222u, bytes.size());
    const unsigned char expected[54] = {
        'B', 'M', 0xE6, 0x52, 0, 0, // file size 21222
        0, 0, 0, 0,                 // reserved
        54, 0, 0, 0,                // pixels at
        40, 0, 0, 0,                // information header size
        84, 0, 0, 0,                // width
        0xAC, 0xFF, 0xFF, 0xFF,     // height -84: top row first
        1, 0, 24, 0,                // planes, bits per pixel
        0, 0, 0, 0, 0, 0, 0, 0,     // no compression, image size 0
        0, 0, 0, 0, 0, 0, 0, 0,     // resolution
        0, 0, 0, 0, 0, 0, 0, 0,     // colours
    };
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(expected), sizeof expected), bytes.substr(0, 54));
    EXPECT_EQ(1u, log.With("INFO QRGenerator::Generate() succeed.").size());
    // One more byte needs version 2 (25 modules).
    EXPECT_EQ(54u + 48u * 25 * 25, Make("Pondra78", "8").size());
}

TEST_F(QRGeneratorTest, BlackAndWhiteBlocksWithFinderPatterns)
{
    const std::string text = "https://pair.example/q/8f3a?boxip=192.168.10.21";
    const Bitmap bitmap = ReadBitmap(Make(text, "pairing"));
    ASSERT_GT(bitmap.width, 0);
    ASSERT_EQ(-bitmap.width, bitmap.height);
    ASSERT_EQ(0, bitmap.width % 4);
    const int modules = bitmap.width / 4;
    ASSERT_EQ(0, (modules - 17) % 4);
    ASSERT_EQ(size_t(bitmap.width) * size_t(bitmap.width) * 3, bitmap.pixels.size());

    int wrong = 0;
    for (int y = 0; y < bitmap.width && wrong < 5; ++y)
        for (int x = 0; x < bitmap.width && wrong < 5; ++x) {
            const int colour = bitmap.At(x, y);
            const int block = bitmap.At(x & ~3, y & ~3);
            if (colour < 0 || colour != block) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << colour << ", its block " << block;
                ++wrong;
            }
        }

    // The three finder patterns (7 x 7 modules: a dark frame, a light ring,
    // a dark 3 x 3 core), and none at the bottom right, where a mirrored or
    // upside-down image would have one.
    const auto isFinder = [&bitmap](int left, int top) {
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 28; ++x) {
                const int ring = std::min(std::min(x, y), std::min(27 - x, 27 - y)) / 4; // 0 frame, 1 light, 2+ core
                if (bitmap.At(left + x, top + y) != (ring == 1 ? 255 : 0)) return false;
            }
        return true;
    };
    const int far = bitmap.width - 28;
    EXPECT_TRUE(isFinder(0, 0));
    EXPECT_TRUE(isFinder(far, 0));
    EXPECT_TRUE(isFinder(0, far));
    EXPECT_FALSE(isFinder(far, far));
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(255, bitmap.At(28 + i % 4, i)) << "separator right of the top-left finder";
        EXPECT_EQ(255, bitmap.At(i, 28 + i % 4)) << "separator below the top-left finder";
    }
    // The image begins with the symbol: no quiet zone.
    EXPECT_EQ(0, bitmap.At(0, 0));
    EXPECT_EQ(0, bitmap.At(bitmap.width - 1, 0));
}

TEST_F(QRGeneratorTest, LongerTextsTakeLargerVersions)
{
    // Version 40 at level H holds 1273 bytes in 8-bit mode.
    const struct {
        size_t length;
        int version;
    } cases[] = {{1, 1}, {7, 1}, {8, 2}, {98, 9}, {99, 10}, {1273, 40}};
    for (const auto& c : cases) {
        std::string text;
        for (size_t i = 0; i < c.length; ++i) text += "pondra-qr!"[i % 10];
        const std::string bytes = Make(text, "len" + std::to_string(c.length));
        const size_t side = size_t(Modules(c.version)) * 4;
        EXPECT_EQ(54 + side * side * 3, bytes.size()) << c.length;
    }
}

TEST_F(QRGeneratorTest, ReplacesAnOlderFileOfTheSameName)
{
    ASSERT_TRUE(WriteFileBytes(PathOf("5"), std::string(100000, 'x')));
    EXPECT_EQ(21222u, Make("short", "5").size());
}

TEST_F(QRGeneratorTest, TextsThatCannotBeEncodedFail)
{
    for (const std::string& text : {std::string(), std::string(1274, 'a' /* one byte past version 40 */)}) {
        generator.SetText(text);
        EXPECT_FALSE(generator.Generate("none")) << text.size();
        EXPECT_FALSE(FileExists(PathOf("none")));
    }
    EXPECT_EQ(2u, log.With("ERROR QRGenerator::Generate() call QRcode_encodeString() return null.").size());
    EXPECT_TRUE(log.With("succeed").empty());
}

TEST_F(QRGeneratorTest, UnwritableFolderFails)
{
    generator.SetPath(generator.GetPath() + "missing" + char(std::filesystem::path::preferred_separator));
    generator.SetText("Pondra");
    EXPECT_FALSE(generator.Generate("1"));
    EXPECT_FALSE(FileExists(generator.GetPath() + "1"));
    EXPECT_EQ(1u, log.With("ERROR QRGenerator::Generate() open file failed!").size());
    EXPECT_TRUE(log.With("succeed").empty());
}

#ifndef _WIN32
// What zbarimg reads in the bitmap, given a white border of 4 modules (the
// quiet zone a reader needs), as a grey-scale PGM image.
std::string Decode(const std::string& bitmapBytes, const std::string& pgmPath)
{
    const Bitmap bitmap = ReadBitmap(bitmapBytes);
    if (bitmap.width <= 0) return "<no bitmap>";
    const int border = 16, side = bitmap.width + 2 * border;
    std::string pgm = "P5\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool inside = x >= border && y >= border && x < side - border && y < side - border;
            pgm += char(inside ? bitmap.At(x - border, y - border) : 255);
        }
    if (!WriteFileBytes(pgmPath, pgm)) return "<pgm not written>";
    // Its complaints (it looks for a D-Bus) go to a file of their own.
    FILE* reader = popen(("zbarimg --raw -q '" + pgmPath + "' 2>'" + pgmPath + ".err'").c_str(), "r");
    if (!reader) return "<zbarimg not started>";
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, reader)) > 0;) out.append(buffer, n);
    const int status = pclose(reader);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<zbarimg status " + std::to_string(status) + ": " + out + ReadFileBytes(pgmPath + ".err") + ">";
    // One line per symbol found.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST_F(QRGeneratorTest, ZbarimgReadsBackTheText)
{
    std::string longText;
    for (int i = 0; longText.size() < 1273; ++i) longText += "line " + std::to_string(i) + " of a long text; ";
    longText.resize(1273);
    const std::string texts[] = {
        "7",
        "Pondra7",
        "Pondra78",
        "MiXeD case Text stays AS it is",
        // As the pairing step builds it: the service's text and the main box.
        "https://pair.example/q/8f3a?boxip=127.0.0.21",
        "https://cloud.pondra.example/pair?code=8F3A-77C1-0D2E&client=pc&ts=1734000000?boxip=192.168.100.254",
        std::string(300, 'Z') + "0123456789",
        longText,
    };
    int index = 0;
    for (const std::string& text : texts) {
        const std::string name = std::to_string(index++);
        EXPECT_EQ(text, Decode(Make(text, name), PathOf(name + ".pgm"))) << "text of " << text.size() << " bytes";
    }
}

// A disk that fills up while the file is written: the write fails late,
// when the buffered bytes go out. The name links to /dev/full.
TEST_F(QRGeneratorTest, AFileThatCannotBeWrittenCompletelyIsRemoved)
{
    std::filesystem::create_symlink("/dev/full", PathOf("full"));
    generator.SetText("https://pair.example/q/8f3a?boxip=127.0.0.21");
    EXPECT_FALSE(generator.Generate("full"));
    EXPECT_FALSE(std::filesystem::is_symlink(PathOf("full")));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    EXPECT_EQ(1u, log.With("ERROR QRGenerator::Generate() write file [" + PathOf("full") + "] failed!").size());
    EXPECT_TRUE(log.With("succeed").empty());
}
#endif
} // namespace

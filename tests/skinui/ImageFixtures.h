#pragma once
// Image files made by the tests themselves: PNG with an alpha channel and
// animated GIF, encoded here so every pixel is known.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bytes as the image formats store numbers: big-endian 32 bits, little-
// endian 32 and 16 bits; and a PNG chunk (length, type, data, CRC).
void Put32(std::string& out, uint32_t v);
void Put32LE(std::string& out, uint32_t v);
void Put16LE(std::string& out, int v);
void Chunk(std::string& out, const char* type, const std::string& data);
// A JPEG segment: its marker, its length, its body.
std::string JpegSegment(unsigned char marker, const std::string& body);

struct TRgba {
    uint8_t r, g, b, a;
};

// A PNG (8-bit RGBA, no interlace) of width x height pixels, rows top-down.
std::string MakePng(int width, int height, const std::vector<TRgba>& pixels);

// A PNG whose header announces width x height RGBA pixels and whose data
// holds `raw` (rows each after a filter byte, when they are right).
std::string PackPng(int width, int height, const std::string& raw);

// A PNG whose header announces width x height pixels but whose data holds
// only a few rows: enough for a decoder to start, and to allocate.
std::string MakePngHeader(int width, int height);

// A PNG of width x height 8-bit pixels (colour 2 is RGB, 6 RGBA) laid out
// as an encoder writes a photograph, its data in IDAT chunks of 8 KiB:
// its first rows hold `noiseBytes` of noise, which no compression shrinks,
// the rest zeros.
std::string MakeNoisyPng(int width, int height, int colour, size_t noiseBytes);

// A 24-bit BMP of width x height pixels (rows given top-down, alpha not
// stored). Top-down files announce a negative height, as the QR code
// writer's do; bottom-up ones store the last row first.
std::string MakeBmp(int width, int height, bool topDown, const std::vector<TRgba>& pixels);

// The 54 header bytes of a 24-bit BMP with the width and height fields as
// given (a negative height is a top-down file), and no pixels.
std::string MakeBmpHeader(int32_t width, int32_t height);

// One frame of an animated GIF: palette indexes (0..3) top-down, a delay in
// hundredths of a second, whether index 0 is transparent, what is done
// with it before the next frame (disposal, 0..3), and its rectangle on the
// logical screen (a width of 0: the whole screen).
struct TGifFrame {
    std::vector<uint8_t> indexes;
    int delayCs;
    bool transparentZero;
    int disposal = 1;
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false; // flagged so; the indexes are stored as given
};
// A frame of one pixel of colour 1 that claims width x height (its other
// pixels are missing from its data), shown for 10 ms.
TGifFrame MakeClaimingFrame(int width, int height, bool interlaced = false);
// A GIF89a with a 4-colour global palette.
std::string MakeGif(int width, int height, const TRgba (&palette)[4], const std::vector<TGifFrame>& frames);

// One entry of a zip made by MakeZip, stored without compression. The
// declared size and CRC can be made to lie, for the reader's failure cases.
struct TZipEntry {
    std::string name;
    std::string bytes;
    int64_t declaredSize = -1; // -1: the real size
    bool badCrc = false;
};
std::string MakeZip(const std::vector<TZipEntry>& entries);

// A grey or colour JPEG of flat blocks: one quantisation table of ones,
// a DC table coding category 0 as "0" and 15 as "1", an AC table coding
// only the end of block as "0". `scans` scans of all components, each
// followed by `data` (zero bits decode flat blocks). Progressive scans are
// DC first scans with the given point transform. The scans may cover the
// first `scanned` components only (-1: all), and name other tables (their
// byte of DC and AC table numbers).
struct TJpegSpec {
    int width = 8, height = 8;
    int components = 1;
    bool progressive = false;
    int scans = 1;
    int pointTransform = 0;
    std::string data = std::string(1, '\0');
    int scanned = -1;
    unsigned char scanTables = 0x00;
};
std::string MakeJpeg(const TJpegSpec& spec);
// A progressive JPEG `blocks` wide and one block high whose DC first scan
// adds 32767 to the DC value in each block, shifted by `pointTransform`:
// the decoder's int overflows once blocks * 32767 << transform passes it.
TJpegSpec DcOverflowScans(int blocks, int pointTransform);

// An 8-bit RGB PSD of `channels` planes stored as given (each width x
// height bytes), uncompressed.
std::string MakePsd(int width, int height, const std::vector<std::string>& planes);

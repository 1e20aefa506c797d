/*
 * Builds small BMP, PNG, GIF, JPEG, PSD and ZIP files in memory, each returned as a string of raw
 * bytes. The Put helpers append integers in the byte order a format wants: big-endian for PNG and
 * PSD, little-endian for BMP, GIF and ZIP. Several builders let a header claim more than the data
 * holds, or carry a wrong checksum, so a reader can be tried on broken input as well as sound
 * input. No state is kept between calls, and even the noise comes from a fixed seed, so a fixture
 * can be repeated.
 */
#include "ImageFixtures.h"

#include <zlib.h>

// Highest byte first: 0x01020304 is appended as 01 02 03 04. The shift must be signed, since the
// loop ends when it reaches -8.
void Put32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Put32LE(std::string& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// Keeps only the low 16 bits, so 300 gives 2C 01 and anything above 65535 wraps silently.
void Put16LE(std::string& out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// The length counts the data alone, while the CRC covers the type and the data but not the length.
// The type must have at least four characters, as exactly four are read. Empty data still gives a
// full 12-byte chunk, as IEND needs.
void Chunk(std::string& out, const char* type, const std::string& data)
{
    Put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    Put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The length field counts its own two bytes but not the marker, so a 3-byte body is stored with
// length 5. A body over 65533 bytes does not fit the field.
std::string JpegSegment(unsigned char marker, const std::string& body)
{
    std::string segment{'\xFF', static_cast<char>(marker), static_cast<char>((body.size() + 2) >> 8),
                        static_cast<char>((body.size() + 2) & 0xFF)};
    return segment + body;
}

namespace {

// LZW codes of a fixed 3-bit width: a clear code before every two pixels
// keeps the table from growing, which every decoder accepts.
std::string LzwIndexes(const std::vector<uint8_t>& indexes)
{
    // With four colours the values 0 to 3 are pixels, so the first two codes after them are clear
    // and end. An index above 3 would be read as one of these or as a table entry.
    const int clear = 4, end = 5;
    std::vector<int> codes;
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (i % 2 == 0) codes.push_back(clear);
        codes.push_back(indexes[i]);
    }
    codes.push_back(end);
    std::string bytes;
    uint32_t acc = 0;
    int bits = 0;
    for (int code : codes) {
        // Codes are packed from the lowest bit up. The single index 1 gives the codes 4, 1, 5,
        // which add up to 4 + (1 << 3) + (5 << 6) = 0x14C and leave as the bytes 4C 01.
        acc |= static_cast<uint32_t>(code) << bits;
        bits += 3;
        while (bits >= 8) {
            bytes += static_cast<char>(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) bytes += static_cast<char>(acc & 0xFF);
    std::string blocks;
    // A GIF sub-block has a one-byte length, so the data is cut at 255 bytes; the zero length
    // after the loop ends the list.
    for (size_t at = 0; at < bytes.size(); at += 255) {
        const std::string part = bytes.substr(at, 255);
        blocks += static_cast<char>(part.size());
        blocks += part;
    }
    blocks += '\0';
    return blocks;
}

} // namespace

// A PNG of RGBA rows already filtered (a filter byte before each row).
std::string PackPng(int width, int height, const std::string& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    // compress has replaced the upper bound in size with the real length; without the cut, unused
    // zero bytes would end up in IDAT.
    packed.resize(size);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    // Eight bits a channel, colour type 6 (RGBA), then the standard compression and filter methods
    // and no interlacing. The explicit length keeps the zero bytes, which would otherwise end the
    // literal.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", std::string());
    return png;
}

// Writes only the 54 header bytes, so any size can be claimed without pixels to back it. A
// negative height marks rows stored top first.
std::string MakeBmpHeader(int32_t width, int32_t height)
{
    // Rows are padded to a multiple of four bytes: width 5 needs 15, and (15 + 3) & ~3 gives 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    // Negating as unsigned keeps the lowest int32_t value defined, where a signed negation would
    // overflow.
    const uint32_t rows = height < 0 ? 0u - static_cast<uint32_t>(height) : static_cast<uint32_t>(height);
    std::string out = "BM";
    Put32LE(out, 54 + rowBytes * rows);
    Put32LE(out, 0);
    Put32LE(out, 54); // where the pixels start
    Put32LE(out, 40); // information header
    Put32LE(out, static_cast<uint32_t>(width));
    Put32LE(out, static_cast<uint32_t>(height));
    Put16LE(out, 1);  // planes
    Put16LE(out, 24); // bits a pixel
    for (int i = 0; i < 6; ++i) Put32LE(out, 0); // no compression, sizes and palette left to the reader
    return out;
}

std::string MakeBmp(int width, int height, bool topDown, const std::vector<TRgba>& pixels)
{
    std::string out = MakeBmpHeader(width, topDown ? -height : height);
    // The outer modulo turns 4 into 0 for rows already aligned: width 4 gives no padding, width 3
    // (9 bytes) gives 3. It must agree with rowBytes in MakeBmpHeader.
    const size_t padding = (4 - (static_cast<size_t>(width) * 3) % 4) % 4;
    for (int row = 0; row < height; ++row) {
        // The pixels come top row first, so a bottom-up file takes them from the last row back.
        // Alpha is dropped, and the bytes go out as blue, green, red.
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const TRgba& p = pixels[static_cast<size_t>(y * width + x)];
            out += static_cast<char>(p.b);
            out += static_cast<char>(p.g);
            out += static_cast<char>(p.r);
        }
        out.append(padding, '\0');
    }
    return out;
}

std::string MakePng(int width, int height, const std::vector<TRgba>& pixels)
{
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0'; // filter: none
        for (int x = 0; x < width; ++x) {
            const TRgba& p = pixels[static_cast<size_t>(y * width + x)];
            raw += static_cast<char>(p.r);
            raw += static_cast<char>(p.g);
            raw += static_cast<char>(p.b);
            raw += static_cast<char>(p.a);
        }
    }
    return PackPng(width, height, raw);
}

// The header claims the full height though the data holds four rows, so a tall image costs little
// to build and runs out of pixels early.
std::string MakePngHeader(int width, int height)
{
    // Four rows of zero bytes, each with its filter byte.
    const std::string raw(static_cast<size_t>(4) * (static_cast<size_t>(width) * 4 + 1), '\0');
    return PackPng(width, height, raw);
}

std::string MakeNoisyPng(int width, int height, int colour, size_t noiseBytes)
{
    // Colour type 6 has four bytes a pixel; any other value is laid out as three, which suits type
    // 2 (RGB).
    const size_t row = static_cast<size_t>(width) * (colour == 6 ? 4 : 3);
    std::string raw(static_cast<size_t>(height) * (1 + row), '\0');
    uint32_t noise = 2463534242u;
    // Noise fills whole rows until noiseBytes is reached: with 300-byte rows and 500 asked for,
    // two rows (600 bytes) are filled. The rest stays zero, as do the filter bytes.
    for (size_t y = 0; y < static_cast<size_t>(height) && y * row < noiseBytes; ++y) {
        for (size_t x = 0; x < row; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            raw[y * (1 + row) + 1 + x] = static_cast<char>(noise >> 24);
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 1);
    packed.resize(size);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    ihdr += std::string{'\x08', static_cast<char>(colour), '\0', '\0', '\0'};
    Chunk(png, "IHDR", ihdr);
    // The compressed stream runs on across consecutive IDAT chunks, so 20000 bytes become chunks
    // of 8192, 8192 and 3616.
    for (size_t at = 0; at < packed.size(); at += 8192) Chunk(png, "IDAT", packed.substr(at, 8192));
    Chunk(png, "IEND", std::string());
    return png;
}

// Holds one pixel whatever size it claims, so a decoder meets the end code long before the frame
// is full.
TGifFrame MakeClaimingFrame(int width, int height, bool interlaced)
{
    TGifFrame frame;
    frame.indexes = {1};
    frame.delayCs = 1;
    frame.transparentZero = false;
    frame.width = width;
    frame.height = height;
    frame.interlaced = interlaced;
    return frame;
}

std::string MakeGif(int width, int height, const TRgba (&palette)[4], const std::vector<TGifFrame>& frames)
{
    std::string gif = "GIF89a";
    Put16LE(gif, width);
    Put16LE(gif, height);
    // The top bit announces the global palette, and the low three bits, here 1, give its size as
    // 2^(1+1) = 4.
    gif += static_cast<char>(0x91); // global palette of 4 colours
    gif += '\0';
    gif += '\0';
    for (const TRgba& c : palette) {
        gif += static_cast<char>(c.r);
        gif += static_cast<char>(c.g);
        gif += static_cast<char>(c.b);
    }
    for (const TGifFrame& f : frames) {
        // Graphic control: the disposal, the delay, and index 0 transparent
        // when asked.
        gif += std::string("\x21\xF9\x04", 3);
        // Disposal sits in bits 2 to 4 and the transparency flag in bit 0: disposal 2 with
        // transparency gives 9.
        gif += static_cast<char>(((f.disposal & 7) << 2) | (f.transparentZero ? 1 : 0));
        Put16LE(gif, f.delayCs);
        gif += '\0';
        gif += '\0';
        gif += static_cast<char>(0x2C);
        Put16LE(gif, f.left);
        Put16LE(gif, f.top);
        Put16LE(gif, f.width ? f.width : width);
        // Width decides for both: when it is 0 the frame takes the whole canvas and its own height
        // is ignored.
        Put16LE(gif, f.width ? f.height : height);
        gif += static_cast<char>(f.interlaced ? 0x40 : 0);
        // Must stay 2, which makes readers start with 3-bit codes, clear 4 and end 5, as
        // LzwIndexes writes them.
        gif += static_cast<char>(2); // LZW minimum code size
        gif += LzwIndexes(f.indexes);
    }
    gif += static_cast<char>(0x3B);
    return gif;
}

std::string MakeZip(const std::vector<TZipEntry>& entries)
{
    std::string zip, central;
    for (const TZipEntry& e : entries) {
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()), static_cast<uInt>(e.bytes.size())));
        // Changed before either header is written, so the local and central records agree on the
        // wrong value.
        if (e.badCrc) crc ^= 0x5A5A5A5A;
        const uint32_t size = static_cast<uint32_t>(e.bytes.size());
        // A negative declaredSize means the true size. Only the uncompressed size field takes the
        // declared value; the compressed size stays true, so the next entry is still found.
        const uint32_t declared = e.declaredSize < 0 ? size : static_cast<uint32_t>(e.declaredSize);
        // Taken before the local header is appended, since the central record must point at its
        // start. After an entry with a 1-byte name and 5 bytes of data, the next offset is 30 + 1
        // + 5 = 36.
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        // Local header: version 2.0, no flags, stored, a fixed date.
        Put32LE(zip, 0x04034b50);
        Put16LE(zip, 20);
        Put16LE(zip, 0);
        Put16LE(zip, 0);
        Put16LE(zip, 0);
        Put16LE(zip, 0x21);
        Put32LE(zip, crc);
        Put32LE(zip, size);
        Put32LE(zip, declared);
        Put16LE(zip, static_cast<int>(e.name.size()));
        Put16LE(zip, 0);
        zip += e.name;
        zip += e.bytes;

        Put32LE(central, 0x02014b50);
        Put16LE(central, 20);
        Put16LE(central, 20);
        Put16LE(central, 0);
        Put16LE(central, 0);
        Put16LE(central, 0);
        Put16LE(central, 0x21);
        Put32LE(central, crc);
        Put32LE(central, size);
        Put32LE(central, declared);
        Put16LE(central, static_cast<int>(e.name.size()));
        Put16LE(central, 0);
        Put16LE(central, 0);
        Put16LE(central, 0);
        Put16LE(central, 0);
        Put32LE(central, 0);
        Put32LE(central, offset);
        central += e.name;
    }
    // Must be read before the central directory is appended, as the end record points to where it
    // begins.
    const uint32_t centralOffset = static_cast<uint32_t>(zip.size());
    zip += central;
    Put32LE(zip, 0x06054b50);
    Put16LE(zip, 0);
    Put16LE(zip, 0);
    Put16LE(zip, static_cast<int>(entries.size()));
    Put16LE(zip, static_cast<int>(entries.size()));
    Put32LE(zip, static_cast<uint32_t>(central.size()));
    Put32LE(zip, centralOffset);
    Put16LE(zip, 0);
    return zip;
}

// Each block is 16 one bits, FF FF with a stuffed 00 after each FF. Under DC table 0 of MakeJpeg
// the first bit selects category 15 and the other 15 bits give +32767. The differences add up, so
// three blocks reach 98301, before the point transform scales them further.
TJpegSpec DcOverflowScans(int blocks, int pointTransform)
{
    TJpegSpec spec;
    spec.width = 8 * blocks;
    spec.progressive = true;
    spec.pointTransform = pointTransform;
    spec.data.clear();
    for (int i = 0; i < blocks; ++i) spec.data += std::string("\xFF\x00\xFF\x00", 4);
    return spec;
}

std::string MakeJpeg(const TJpegSpec& spec)
{
    auto segment = [](std::string& out, unsigned char marker, const std::string& body) {
        out += static_cast<char>(0xFF);
        out += static_cast<char>(marker);
        out += static_cast<char>((body.size() + 2) >> 8);
        out += static_cast<char>((body.size() + 2) & 0xFF);
        out += body;
    };
    std::string jpeg("\xFF\xD8", 2);
    // Table 0 with every step set to 1, so dequantizing leaves coefficients unchanged.
    segment(jpeg, 0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    std::string frame(1, '\x08');
    frame += static_cast<char>(spec.height >> 8);
    frame += static_cast<char>(spec.height & 0xFF);
    frame += static_cast<char>(spec.width >> 8);
    frame += static_cast<char>(spec.width & 0xFF);
    frame += static_cast<char>(spec.components);
    for (int c = 0; c < spec.components; ++c) frame += std::string{static_cast<char>(c + 1), '\x11', '\0'};
    segment(jpeg, spec.progressive ? 0xC2 : 0xC0, frame);
    // DC table 0 has two 1-bit codes: 0 for category 0 (no change) and 1 for category 15.
    std::string dc("\x00\x02", 2);
    dc += std::string(15, '\0') + std::string("\x00\x0F", 2);
    segment(jpeg, 0xC4, dc);
    // AC table 0 has a single 1-bit code, 0, meaning end of block.
    std::string ac("\x10\x01", 2);
    ac += std::string(15, '\0') + std::string(1, '\0');
    segment(jpeg, 0xC4, ac);
    // Each scan repeats the same header and data. The data goes in verbatim, so any FF in it must
    // already be stuffed.
    for (int s = 0; s < spec.scans; ++s) {
        // A scan may name a different number of components than the frame; a negative value means
        // all of them.
        const int scanned = spec.scanned < 0 ? spec.components : spec.scanned;
        std::string scan(1, static_cast<char>(scanned));
        for (int c = 0; c < scanned; ++c) scan += std::string{static_cast<char>(c + 1), static_cast<char>(spec.scanTables)};
        // Progressive scans cover coefficient 0 only, with the point transform in the low four
        // bits; baseline ones cover 0 to 63.
        scan += std::string{'\0', static_cast<char>(spec.progressive ? 0 : 63),
                            static_cast<char>(spec.progressive ? spec.pointTransform : 0)};
        segment(jpeg, 0xDA, scan);
        jpeg += spec.data;
    }
    return jpeg + std::string("\xFF\xD9", 2);
}

// Planes are written one after another, uncompressed, and their lengths are not checked against
// width times height. The channel count fills one byte, so at most 255 planes fit.
std::string MakePsd(int width, int height, const std::vector<std::string>& planes)
{
    std::string psd("8BPS\x00\x01", 6);
    psd += std::string(6, '\0');
    psd += static_cast<char>(0);
    psd += static_cast<char>(planes.size());
    Put32(psd, static_cast<uint32_t>(height));
    Put32(psd, static_cast<uint32_t>(width));
    // Eight bits a channel, then colour mode 3, RGB.
    psd += std::string("\x00\x08\x00\x03", 4);
    psd += std::string(14, '\0'); // no colour data, resources or layers; raw
    for (const std::string& plane : planes) psd += plane;
    return psd;
}

#include "SetUpWorkFixtures.h"

#include "BitWriter.h"
#include "HostileImageFixtures.h"
#include "ImageFixtures.h"
#include "WorkImageFixtures.h"

#include <zlib.h>

namespace {

// An empty dynamic block: 257 literal/length codes of which only the end
// of the block has a length (1), one distance code, and the code-length
// code giving 18 (a run of zeros) one bit and 0 and 1 two bits each.
void PutEmptyDynamicBlock(CBitWriter& bits)
{
    bits.Put(0, 1);
    bits.Put(2, 2);
    bits.Put(0, 5);      // 257 literal/length codes
    bits.Put(0, 5);      // 1 distance code
    bits.Put(18 - 4, 4); // 18 code-length codes, up to that of 1
    static const int kOrder[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int symbol : kOrder) bits.Put(symbol == 18 ? 1 : symbol == 0 || symbol == 1 ? 2 : 0, 3);
    // 18 is "0", 0 is "10", 1 is "11": 256 zeros (138 and 118), then
    // the end of the block's length 1, then the distance code's 0.
    bits.PutCode(0, 1);
    bits.Put(138 - 11, 7);
    bits.PutCode(0, 1);
    bits.Put(118 - 11, 7);
    bits.PutCode(3, 2);
    bits.PutCode(2, 2);
    bits.PutCode(0, 1); // the end of the block, its one code
}

std::string PngOfBlocks(TSetUp kind, size_t count)
{
    CBitWriter bits;
    for (size_t i = 0; i < count; ++i) {
        if (kind == TSetUp::FixedBlock) {
            bits.Put(0, 1);
            bits.Put(1, 2);
            bits.PutCode(0, 7); // the end of the block
        } else if (kind == TSetUp::DynamicBlock) {
            PutEmptyDynamicBlock(bits);
        } else {
            bits.Put(0, 3);
            bits.Align();
            bits.Put(0, 16);
            bits.Put(0xFFFF, 16);
        }
    }
    // The last block: the one row, stored.
    const std::string row("\x00\x10\x20\x30\xFF", 5);
    bits.Put(1, 1);
    bits.Put(0, 2);
    bits.Align();
    bits.Put(5, 16);
    bits.Put(5 ^ 0xFFFF, 16);
    for (unsigned char c : row) bits.Put(c, 8);
    std::string stream("\x78\x01", 2);
    stream += bits.Done();
    Put32(stream, static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(row.data()),
                                                static_cast<uInt>(row.size()))));
    return PackPngStream(1, 1, stream);
}

// The 8x8 grey JPEG with `count` copies of a segment before everything
// else (its frame header included).
std::string JpegAfterSegments(const std::string& segment, size_t count)
{
    const std::string jpeg = MakeJpeg(TJpegSpec());
    std::string out = jpeg.substr(0, 2);
    out.reserve(jpeg.size() + segment.size() * count);
    for (size_t i = 0; i < count; ++i) out += segment;
    return out + jpeg.substr(2);
}

std::string TwoCodeTable(char tableClass)
{
    std::string body{tableClass, '\x02'};
    return body + std::string(15, '\0') + std::string("\x01\x02", 2);
}

// GIF image data of a minimum code size of 1: `count` clear codes (2),
// four to a byte, then the end code (3).
std::string ClearCodes(size_t count)
{
    std::string codes(count / 4, '\xAA');
    unsigned last = 0;
    for (size_t i = 0; i < count % 4; ++i) last |= 2u << (2 * i);
    codes += static_cast<char>(last | 3u << (2 * (count % 4)));
    std::string data(1, '\x01');
    data.reserve(codes.size() + codes.size() / 255 + 3);
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t length = codes.size() - at < 255 ? codes.size() - at : 255;
        data += static_cast<char>(length);
        data.append(codes, at, length);
    }
    return data + std::string(1, '\0');
}

// A 1x1 RGB PSD of three planes in runs: each plane `count` / 3 no-op
// bytes and then a run of one literal byte.
std::string PsdOfNoOps(size_t count)
{
    std::string psd("8BPS\x00\x01", 6);
    psd += std::string(6, '\0');
    psd += std::string("\x00\x03\x00\x00\x00\x01\x00\x00\x00\x01\x00\x08\x00\x03", 14);
    psd += std::string(12, '\0'); // colour mode data, image resources, layers
    psd += std::string("\x00\x01", 2);
    psd += std::string(6, '\0'); // the rows' byte counts, which the decoder skips
    for (int plane = 0; plane < 3; ++plane) psd += std::string(count / 3, '\x80') + std::string("\x00\x55", 2);
    return psd;
}

} // namespace

std::string ImageOfSetUps(TSetUp kind, size_t count)
{
    switch (kind) {
    case TSetUp::PngChunk: {
        // After the header chunk.
        const std::string png = MakePng(1, 1, {TRgba{1, 2, 3, 255}});
        std::string chunk;
        Chunk(chunk, "tEXt", std::string());
        std::string out = png.substr(0, 33);
        out.reserve(png.size() + chunk.size() * count);
        for (size_t i = 0; i < count; ++i) out += chunk;
        return out + png.substr(33);
    }
    case TSetUp::PalettePngChunk: {
        // A 1x1 image of palette index 0.
        std::string header("\0\0\0\1\0\0\0\1\x08\x03\0\0\0", 13);
        std::string out("\x89PNG\r\n\x1a\n", 8);
        Chunk(out, "IHDR", header);
        Chunk(out, "PLTE", std::string("\x10\x20\x30", 3));
        std::string chunk;
        Chunk(chunk, "tEXt", std::string());
        out.reserve(out.size() + chunk.size() * count + 64);
        for (size_t i = 0; i < count; ++i) out += chunk;
        const unsigned char row[2] = {0, 0};
        unsigned char packed[64];
        uLongf packedSize = sizeof packed;
        compress(packed, &packedSize, row, sizeof row);
        Chunk(out, "IDAT", std::string(reinterpret_cast<const char*>(packed), packedSize));
        Chunk(out, "IEND", std::string());
        return out;
    }
    case TSetUp::FixedBlock:
    case TSetUp::DynamicBlock:
    case TSetUp::StoredBlock:
        return PngOfBlocks(kind, count);
    case TSetUp::HuffmanAcTable:
        return JpegAfterSegments(JpegSegment(0xC4, TwoCodeTable('\x10')), count);
    case TSetUp::HuffmanDcTable:
        return JpegAfterSegments(JpegSegment(0xC4, TwoCodeTable('\x00')), count);
    case TSetUp::QuantTable:
        return JpegAfterSegments(JpegSegment(0xDB, std::string(1, '\0') + std::string(64, '\x01')), count);
    case TSetUp::Comment:
        return JpegAfterSegments(JpegSegment(0xFE, std::string()), count);
    case TSetUp::Scan: {
        TJpegSpec spec;
        spec.scans = static_cast<int>(count);
        return MakeJpeg(spec);
    }
    case TSetUp::ClearCode:
        return MakeGifOfData(1, 1, 0, 0, 1, 1, ClearCodes(count));
    case TSetUp::GifExtension: {
        // After the header and the global colour table.
        const std::string gif = MakeGifOfData(1, 1, 0, 0, 1, 1, LzwEncode({1}));
        std::string out = gif.substr(0, 25);
        out.reserve(gif.size() + 3 * count);
        for (size_t i = 0; i < count; ++i) out += std::string("\x21\xFE\x00", 3);
        return out + gif.substr(25);
    }
    case TSetUp::GifFrame: {
        const TRgba palette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
        TGifFrame dot;
        dot.indexes = {1};
        dot.delayCs = 1;
        dot.transparentZero = false;
        return MakeGif(1, 1, palette, std::vector<TGifFrame>(count, dot));
    }
    case TSetUp::PsdRunByte:
        return PsdOfNoOps(count);
    case TSetUp::LargestTrees:
        return PngOfLargestTrees((count + 7) / 8 * 8);
    case TSetUp::EntropyByte: {
        // Zero bytes after the one block's codes: the decoder reads on to
        // the end marker.
        const std::string jpeg = MakeJpeg(TJpegSpec());
        return jpeg.substr(0, jpeg.size() - 2) + std::string(count, '\0') + jpeg.substr(jpeg.size() - 2);
    }
    case TSetUp::PsdSafePixel:
        return PsdOfRuns(static_cast<int>(count), 1, {0, 0, 0, 0x80});
    case TSetUp::Grey16Pixel:
        return PngOfPaethRows(1024, static_cast<int>((count + 1023) / 1024), 2, 4, 16, false);
    }
    return std::string();
}

#include "HostileImageFixtures.h"

#include "BitWriter.h"
#include "ImageFixtures.h"
#include "SetUpWorkFixtures.h"

#include "Image/DecodeBudget.h"

#include <map>
#include <utility>

#include <zlib.h>

namespace {

// GIF image data: the minimum code size 2, the codes in sub-blocks of 255
// bytes at most, and the terminator.
std::string SubBlocks(const std::string& codes)
{
    std::string data(1, '\x02');
    for (size_t at = 0; at < codes.size(); at += 255) {
        const std::string part = codes.substr(at, 255);
        data += static_cast<char>(part.size());
        data += part;
    }
    return data + std::string(1, '\0');
}

} // namespace

std::string PackPngStream(int width, int height, const std::string& stream, int depth, int colour, bool interlaced)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    ihdr += static_cast<char>(depth);
    ihdr += static_cast<char>(colour);
    ihdr += std::string(2, '\0');
    ihdr += static_cast<char>(interlaced ? 1 : 0);
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", stream);
    Chunk(png, "IEND", std::string());
    return png;
}

size_t PngRawSize(int width, int height, int depth, bool interlaced)
{
    static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    if (!interlaced) return static_cast<size_t>(height) * (1 + static_cast<size_t>(width) * 4 * depth / 8);
    size_t size = 0;
    for (const auto& p : kPass) {
        if (width <= p[0] || height <= p[1]) continue;
        const size_t columns = (width - p[0] + p[2] - 1) / p[2], rows = (height - p[1] + p[3] - 1) / p[3];
        size += rows * (1 + columns * 4 * depth / 8);
    }
    return size;
}

std::string DeflateZeros(size_t zeros, int distanceCodes, const std::string& stored)
{
    CBitWriter bits;
    if (!stored.empty()) {
        // A stored block: not the last, its length and its complement.
        bits.Put(0, 1);
        bits.Put(0, 2);
        bits.Put(0, 5); // to the byte
        bits.Put(static_cast<uint32_t>(stored.size()), 16);
        bits.Put(static_cast<uint32_t>(stored.size()) ^ 0xFFFF, 16);
        for (unsigned char c : stored) bits.Put(c, 8);
    }
    bits.Put(1, 1); // the last block
    bits.Put(2, 2); // dynamic codes
    bits.Put(286 - 257, 5);
    bits.Put(static_cast<uint32_t>(distanceCodes - 1), 5);
    bits.Put(19 - 4, 4);
    // The code-length code: 0, 1 and 2 in two bits ("00", "01", "10"), 17
    // and 18 in three ("110", "111"), in the order deflate sends them.
    static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int symbol : kOrder) bits.Put(symbol <= 2 ? 2 : symbol == 17 || symbol == 18 ? 3 : 0, 3);
    // Literal 0 and the end in two bits, a match of 258 (285) in one;
    // distance codes 0 and 1 in one bit each, the rest unused.
    std::vector<int> lengths(286 + distanceCodes, 0);
    lengths[0] = 2;
    lengths[256] = 2;
    lengths[285] = 1;
    lengths[286] = lengths[287] = 1;
    for (size_t i = 0; i < lengths.size();) {
        size_t run = 1;
        while (lengths[i] == 0 && i + run < lengths.size() && lengths[i + run] == 0) ++run;
        if (lengths[i] == 0 && run >= 11) {
            run = run < 138 ? run : 138;
            bits.PutCode(7, 3);
            bits.Put(static_cast<uint32_t>(run - 11), 7);
        } else if (lengths[i] == 0 && run >= 3) {
            run = run < 10 ? run : 10;
            bits.PutCode(6, 3);
            bits.Put(static_cast<uint32_t>(run - 3), 3);
        } else {
            run = 1;
            bits.PutCode(static_cast<uint32_t>(lengths[i]), 2);
        }
        i += run;
    }
    // 285 is "0", literal 0 "10", the end "11"; distance 1 is "0".
    size_t left = zeros;
    if (left > 0) {
        bits.PutCode(2, 2);
        --left;
    }
    for (; left >= 258; left -= 258) {
        bits.PutCode(0, 1);
        bits.PutCode(0, 1);
    }
    for (; left > 0; --left) bits.PutCode(2, 2);
    bits.PutCode(3, 2);
    // The checksum of the stored bytes and the zeros, a megabyte at a time.
    uLong check = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(stored.data()),
                          static_cast<uInt>(stored.size()));
    const std::string megabyte(1 << 20, '\0');
    for (size_t done = 0; done < zeros;) {
        const size_t part = zeros - done < megabyte.size() ? zeros - done : megabyte.size();
        check = adler32(check, reinterpret_cast<const Bytef*>(megabyte.data()), static_cast<uInt>(part));
        done += part;
    }
    std::string stream("\x78\xDA", 2);
    stream += bits.Done();
    Put32(stream, static_cast<uint32_t>(check));
    return stream;
}

std::string ZlibWindow15(size_t zeros)
{
    const std::string raw(zeros, '\0');
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    packed[0] = static_cast<char>(0xF8);
    int check = 0;
    while ((0xF8 * 256 + check) % 31 != 0 || (check & 0x20)) ++check;
    packed[1] = static_cast<char>(check);
    return packed;
}

std::string LzwEncode(const std::vector<uint8_t>& indexes, bool leadingClear)
{
    const int clear = 4, end = 5;
    CBitWriter bits;
    // The decoder's side: the size it reads the next code at, and the
    // entry it adds on reading a code that follows another.
    int size = 3, decoderNext = clear + 2;
    bool first = true;
    auto emit = [&](int code) {
        bits.Put(static_cast<uint32_t>(code), size);
        if (!first && decoderNext < 4096 && ++decoderNext == (1 << size) && size < 12) ++size;
        first = false;
    };
    auto emitClear = [&]() {
        bits.Put(static_cast<uint32_t>(clear), size);
        size = 3;
        decoderNext = clear + 2;
        first = true;
    };
    std::map<std::pair<int, int>, int> table;
    int next = clear + 2;
    if (leadingClear) emitClear();
    int prefix = -1;
    for (uint8_t index : indexes) {
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        const auto found = table.find({prefix, index});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        table[{prefix, index}] = next++;
        prefix = index;
        if (next == 4096) {
            emit(prefix);
            emitClear();
            table.clear();
            next = clear + 2;
            prefix = -1;
        }
    }
    if (prefix >= 0) emit(prefix);
    bits.Put(static_cast<uint32_t>(end), size);
    return SubBlocks(bits.Done());
}

std::string LzwLongStrings(size_t size)
{
    CBitWriter bits;
    while (bits.Size() < size) {
        int width = 3, next = 6;
        bits.Put(4, width); // clear
        bits.Put(0, width); // a first index, no new entry
        for (; next < 4096;) {
            bits.Put(static_cast<uint32_t>(next), width);
            ++next;
            if (next == (1 << width) && next <= 0xFFF) ++width;
        }
        for (int i = 0; i < 4000 && bits.Size() < size; ++i) bits.Put(4095, 12);
    }
    bits.Put(5, 12);
    return SubBlocks(bits.Done());
}

std::string MakeGifOfData(int width, int height, int left, int top, int frameWidth, int frameHeight,
                          const std::string& data, int disposal, bool interlaced)
{
    std::string gif = "GIF89a";
    Put16LE(gif, width);
    Put16LE(gif, height);
    gif += std::string("\x91\x00\x00", 3);
    gif += std::string("\x00\x00\x00\xFF\x00\x00\x00\x00\xFF\x00\xFF\x00", 12);
    gif += std::string("\x21\xF9\x04", 3);
    gif += static_cast<char>((disposal & 7) << 2);
    gif += std::string("\x03\x00\x00\x00", 4);
    gif += static_cast<char>(0x2C);
    Put16LE(gif, left);
    Put16LE(gif, top);
    Put16LE(gif, frameWidth);
    Put16LE(gif, frameHeight);
    gif += static_cast<char>(interlaced ? 0x40 : 0);
    return gif + data + std::string(1, '\x3B');
}

std::string MakePicRuns(int width, int height, int packets)
{
    std::string pic("\x53\x80\xF6\x34", 4);
    pic += std::string(84, '\0') + "PICT";
    pic += std::string{static_cast<char>(width >> 8), static_cast<char>(width & 0xFF), static_cast<char>(height >> 8),
                       static_cast<char>(height & 0xFF)};
    pic += std::string(8, '\0'); // ratio, fields, pad
    static const char kChannels[4] = {'\x80', '\x40', '\x20', '\x10'};
    for (int i = 0; i < packets; ++i) {
        // Chained but the last; 8 bits; mixed run length; one channel.
        pic += static_cast<char>(i + 1 < packets ? 1 : 0);
        pic += std::string("\x08\x02", 2);
        pic += kChannels[i % 4];
    }
    // A repeat of a 16-bit count: the whole row, one value.
    std::string run("\x80", 1);
    run += static_cast<char>(width >> 8);
    run += static_cast<char>(width & 0xFF);
    run += '\x7F';
    std::string row;
    for (int i = 0; i < packets; ++i) row += run;
    for (int y = 0; y < height; ++y) pic += row;
    return pic;
}

std::string WithATinyFrameAtTheEnd(const std::string& jpeg)
{
    const std::string frame("\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13);
    return jpeg.substr(0, jpeg.size() - 2) + frame + jpeg.substr(jpeg.size() - 2);
}

std::vector<THostileImage> HostileImages()
{
    TJpegSpec cmyk;
    cmyk.width = cmyk.height = 4096;
    cmyk.components = 4;
    cmyk.progressive = true;
    // Progressive DC scans whose values a point transform of 13 shifts past
    // the decoder's int.
    const TJpegSpec shifted = DcOverflowScans(9, 13);
    TJpegSpec scans;
    scans.width = scans.height = 4096;
    scans.scans = 16;
    const std::string dot = LzwEncode({1});
    const bool kept = SkinUI::kFreedMemory == SkinUI::FREED_KEPT;
    using O = THostileOutcome;
    return {
        // A 1x1 PNG whose zlib stream zlib refuses, at its start or after
        // five bytes, and which stb_image would inflate to 32 MiB.
        {"hostile_zlib_window.png", "zlib window of 2^23", PackPngStream(1, 1, ZlibWindow15(32 << 20)), O::Refused,
         "its image data is broken after 0 inflated bytes (zlib: invalid window size)"},
        {"hostile_distance_codes.png", "32 distance codes",
         PackPngStream(1, 1, DeflateZeros(32 << 20, 32, std::string(5, '\0'))), O::Refused,
         "its image data is broken after 5 inflated bytes (zlib: too many length or distance symbols)"},
        // Interlaced: the decoder's buffer for the data doubles past the
        // plain image's size, then come the image and each pass (all of
        // them, where the heap keeps what is freed).
        {"hostile_interlaced.png", "interlaced 4096",
         PackPngStream(4096, 4096, DeflateZeros(PngRawSize(4096, 4096, 8, true)), 8, 6, true), O::TooLarge,
         kept ? "decoding its 4096 x 4096 pixels takes 320.1 MiB" : "decoding its 4096 x 4096 pixels takes 224.1 MiB"},
        {"hostile_interlaced16.png", "interlaced 16-bit 3236",
         PackPngStream(3236, 3236, DeflateZeros(PngRawSize(3236, 3236, 16, true)), 16, 6, true), O::TooLarge,
         kept ? "decoding its 3236 x 3236 pixels takes 439.6 MiB" : "decoding its 3236 x 3236 pixels takes 279.7 MiB"},
        // The decoder sizes the image by its first frame header.
        {"hostile_two_frames.jpg", "cmyk, then a 1x1 frame", WithATinyFrameAtTheEnd(MakeJpeg(cmyk)), O::Refused,
         "it has a second frame header before its end"},
        {"hostile_transform.jpg", "point transform 13, then a 1x1 frame", WithATinyFrameAtTheEnd(MakeJpeg(shifted)),
         O::Refused, "it has a second frame header before its end"},
        {"hostile_scans.jpg", "16 scans", MakeJpeg(scans), O::TooLarge, "its 16 scans walk 268435456 component pixels"},
        // Codes whose strings are 4,090 long, for a frame of one pixel.
        {"hostile_strings.gif", "long strings", MakeGifOfData(1, 1, 0, 0, 1, 1, LzwLongStrings(32000)), O::Decodes, ""},
        // Restoring to previous on a 4096x4096 screen: the canvas, the copy
        // and a bitmap.
        {"hostile_restore.gif", "restore on 4096", MakeGifOfData(4096, 4096, 0, 0, 4096, 4096, dot, 3), O::TooLarge,
         "composing its 4096 x 4096 screen in 1 frames holds 192.0 MiB with the canvas and the copy it restores from"},
        // Clipped to the screen's one column.
        {"hostile_wide.gif", "65535 wide on 1x200", MakeGifOfData(1, 200, 0, 0, 65535, 200, dot), O::Decodes, ""},
        // Ten packets, each a run of the whole row: ten passes.
        {"hostile_packets.pic", "pic of 10 packets", MakePicRuns(65535, 256, 10), O::TooLarge,
         "its 10 packets pass over its 65535 x 256 pixels 10 times"},
        {"hostile_channels.psd", "psd of no channels", MakePsd(4096, 4096, {}), O::Refused, "it has no channels"},
        // Set-up work, structure after structure: a 1x1 PNG of 1 MiB of
        // empty deflate blocks, an 8x8 JPEG after 4 MiB of Huffman tables,
        // a 1x1 GIF of 32 MiB of clear codes.
        {"hostile_empty_blocks.png", "1 MiB of empty deflate blocks",
         ImageOfSetUps(TSetUp::FixedBlock, (1 << 20) * 8 / 10), O::TooLarge, "its image data's deflate blocks ("},
        {"hostile_huffman_tables.jpg", "4 MiB of Huffman tables", ImageOfSetUps(TSetUp::HuffmanAcTable, (4 << 20) / 23),
         O::TooLarge, "its tables, scans and other segments ("},
        {"hostile_clear_codes.gif", "32 MiB of clear codes",
         ImageOfSetUps(TSetUp::ClearCode, ((32 << 20) - 1024) / 256 * 255 * 4), O::TooLarge,
         "its frames' codes and pixels (up to "},
    };
}

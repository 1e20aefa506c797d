/*
 * Builds PNG, JPEG, GIF and PSD files in memory whose decoding costs much for their size, and
 * lists them with the refusal expected of each. The builders share one method: they encode a small
 * unit that ends on a whole byte, usually eight blocks or rounds, and repeat it, because units
 * that ended in mid-byte could not simply be joined. Headers, lengths and checksums are then put
 * around the repeated data. DearImages wraps the builders in functions, so listing the images
 * builds none of them.
 */
#include "WorkImageFixtures.h"

#include "BitWriter.h"
#include "HostileImageFixtures.h"
#include "ImageFixtures.h"

#include "Image/DecodeBudget.h"

#include <zlib.h>

namespace {

// Bits as a JPEG's entropy-coded data packs them: the most significant
// first, a zero stuffed after every 0xFF byte.
class CMsbBits {
public:
    // Bits left over from an unfinished byte stay in m_acc and are missing from Bytes(), so
    // callers put in a multiple of eight bits in total.
    void Put(uint32_t value, int width)
    {
        for (int i = width - 1; i >= 0; --i) {
            m_acc = static_cast<unsigned>((m_acc << 1) | ((value >> i) & 1));
            if (++m_count < 8) continue;
            m_out += static_cast<char>(m_acc);
            // A bare 0xFF would start a marker in a JPEG; the zero after it marks it as data.
            if (m_acc == 0xFF) m_out += '\0';
            m_acc = m_count = 0;
        }
    }
    bool Whole() const { return m_count == 0; }
    const std::string& Bytes() const { return m_out; }

private:
    std::string m_out;
    unsigned m_acc = 0;
    int m_count = 0;
};

std::string Repeat(const std::string& unit, size_t times)
{
    std::string out;
    out.reserve(unit.size() * times);
    for (size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// GIF image data of a minimum code size of 8: `count` literal codes, a
// clear code before the table would widen them (every code 9 bits; eight
// rounds of a clear code and 254 literals are whole bytes).
std::string LzwLiterals(size_t count)
{
    // After a clear code the first literal adds no table entry and each later one adds one, so 254
    // literals fill 258 to 510. One more would fill 511 and widen the codes to 10 bits.
    const int kClear = 256, kWidth = 9, kRound = 254;
    CBitWriter eight;
    // Eight rounds of 255 codes are 18,360 bits, or 2,295 bytes, and yield 2,032 pixels.
    for (int round = 0; round < 8; ++round) {
        eight.Put(kClear, kWidth);
        for (int i = 0; i < kRound; ++i) eight.Put(1, kWidth);
    }
    CBitWriter tail;
    // The literals that do not fill eight rounds: 4096 x 3600 pixels are 7,256 repeats and 1,408
    // literals in the tail.
    const size_t left = count % (8 * kRound);
    for (size_t i = 0; i < left; ++i) {
        if (i % kRound == 0) tail.Put(kClear, kWidth);
        tail.Put(1, kWidth);
    }
    // The end code follows the clear code's number, and is written even when no literals are left
    // over.
    tail.Put(kClear + 1, kWidth);
    const std::string codes = Repeat(eight.Done(), count / (8 * kRound)) + tail.Done();
    std::string data(1, '\x08');
    // The 3 covers the code size byte, the length byte of a last short block and the terminator.
    data.reserve(codes.size() + codes.size() / 255 + 3);
    for (size_t at = 0; at < codes.size(); at += 255) {
        // A block's length is a single byte, so the codes are cut into pieces of at most 255.
        const size_t length = codes.size() - at < 255 ? codes.size() - at : 255;
        data += static_cast<char>(length);
        data.append(codes, at, length);
    }
    // A block of length zero ends the image data.
    return data + std::string(1, '\0');
}

} // namespace

std::string PngOfPaethRows(int width, int height, int channels, int colour, int depth, bool interlaced,
                           const std::string& extra)
{
    // The seven interlace passes, each as first column, first row, column step and row step.
    static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    auto row = [&](int columns) {
        // One filter byte, then the samples' bits rounded up to bytes: 3735 columns of 2 channels
        // at 16 bits make 1 + 14,940.
        std::string r(1 + (static_cast<size_t>(columns) * channels * depth + 7) / 8, '\0');
        // Filter type 4 is Paeth; over zero bytes it predicts zero, so the samples stay zero while
        // the decoder still does the filter's work.
        r[0] = 4;
        return r;
    };
    std::string raw;
    if (!interlaced) {
        raw = Repeat(row(width), static_cast<size_t>(height));
    } else {
        for (const auto& p : kPass) {
            // A pass without columns or rows has no data at all, not even filter bytes.
            if (width <= p[0] || height <= p[1]) continue;
            // Both counts round up: at a width of 3458 the second pass starts at column 4 and has
            // (3458 - 4 + 7) / 8 = 432 columns.
            raw += Repeat(row((width - p[0] + p[2] - 1) / p[2]), static_cast<size_t>((height - p[1] + p[3] - 1) / p[3]));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 1);
    packed.resize(packedSize);
    std::string png = PackPngStream(width, height, packed, depth, colour, interlaced);
    // The extra chunks after the header chunk (8 + 25 bytes).
    return png.substr(0, 33) + extra + png.substr(33);
}

std::string PngOfLargestTrees(size_t blocks)
{
    // The order in which deflate stores the lengths of the code-length codes.
    static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    // Complete codes: 226 literal/length codes of 8 bits, 60 of 9; 2
    // distance codes of 4 bits, 28 of 5. The code-length code gives 4, 5,
    // 8 and 9 two bits each, in that order.
    CBitWriter eight;
    // A block takes 715 bits: 17 of header, 57 of code-length lengths, 632 for 316 lengths of two
    // bits, and 9 for its end. Eight of them are exactly 715 bytes.
    for (int block = 0; block < 8; ++block) {
        eight.Put(0, 1);
        eight.Put(2, 2);
        eight.Put(286 - 257, 5);
        eight.Put(30 - 1, 5);
        eight.Put(19 - 4, 4);
        // Four codes of two bits fill the code space, and are numbered by symbol: 0 stands for
        // length 4, 1 for 5, 2 for 8 and 3 for 9.
        for (int symbol : kOrder) eight.Put(symbol == 4 || symbol == 5 || symbol == 8 || symbol == 9 ? 2 : 0, 3);
        // Both trees must come out complete: 226/256 + 60/512 = 1 for the literals and 2/16 +
        // 28/32 = 1 for the distances.
        for (int i = 0; i < 226; ++i) eight.PutCode(2, 2);
        for (int i = 0; i < 60; ++i) eight.PutCode(3, 2);
        for (int i = 0; i < 2; ++i) eight.PutCode(0, 2);
        for (int i = 0; i < 28; ++i) eight.PutCode(1, 2);
        // The 9-bit codes start at 2 * 226 = 452 and belong to symbols from 226 up, so symbol 256
        // gets 452 + 30 = 482.
        eight.PutCode(452 + 256 - 226, 9); // the end of the block: the 31st code of 9 bits
    }
    // Then an empty stored block, and the last one with the row.
    const std::string row("\x00\x10\x20\x30\xFF", 5);
    std::string stream("\x78\x01", 2);
    stream += Repeat(eight.Done(), blocks / 8);
    // Each stored block gives its length and the complement: 0 and 0xFFFF, then 5 and 0xFFFA for
    // the row's five bytes.
    stream += std::string("\x00\x00\x00\xFF\xFF\x01\x05\x00\xFA\xFF", 10) + row;
    // The checksum is of the unpacked data, to which the empty blocks add nothing, so the row
    // alone is summed.
    Put32(stream, static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(row.data()),
                                                static_cast<uInt>(row.size()))));
    return PackPngStream(1, 1, stream);
}

std::string JpegOfCodes(int width, int height, int scans, int coefficients, int bits)
{
    std::string out("\xFF\xD8", 2);
    // Quantisation steps of 1 leave the coefficients as they are coded.
    out += JpegSegment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    std::string frame{8, static_cast<char>(height >> 8), static_cast<char>(height & 0xFF),
                      static_cast<char>(width >> 8), static_cast<char>(width & 0xFF), 1, 1, 0x11, 0};
    out += JpegSegment(0xC0, frame);
    std::string counts(16, '\0');
    // counts[n] is the number of codes n + 1 bits long, so bits must lie between 1 and 16.
    counts[bits - 1] = 1;
    // The only DC code stands for size 0: no difference from the block before, and no further
    // bits.
    out += JpegSegment(0xC4, std::string(1, '\x00') + counts + std::string(1, '\0'));
    counts[bits - 1] = 2; // the end of the block "0", size 1 "1"
    out += JpegSegment(0xC4, std::string(1, '\x10') + counts + std::string("\x00\x01", 2));
    // With 16-bit codes and 5 coefficients a block takes 16 + 5 * 17 + 16 = 117 bits, so eight
    // take 117 bytes.
    CMsbBits eight;
    for (int block = 0; block < 8; ++block) {
        eight.Put(0, bits);
        for (int i = 0; i < coefficients; ++i) {
            eight.Put(1, bits);
            // The one magnitude bit after a size 1 code; a 1 makes the coefficient +1.
            eight.Put(1, 1);
        }
        // A block with all 63 AC coefficients is full and takes no end code.
        if (coefficients < 63) eight.Put(0, bits);
    }
    // Partial blocks count as whole ones, and the total should divide by 8: 4096 x 4096 gives
    // 262,144 blocks, or 32,768 repeats in each scan.
    const size_t blocks = static_cast<size_t>((width + 7) / 8) * ((height + 7) / 8);
    const std::string scan = JpegSegment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6)) +
                             Repeat(eight.Bytes(), blocks / 8);
    return out + Repeat(scan, static_cast<size_t>(scans)) + std::string("\xFF\xD9", 2);
}

std::string GifOfLiterals(int width, int height, int frames, bool interlaced, bool localTables)
{
    std::string table;
    for (int i = 0; i < 256 * 3; ++i) table += static_cast<char>(i % 256);
    std::string out("GIF89a", 6);
    Put16LE(out, width);
    Put16LE(out, height);
    out += std::string("\x87\x00\x00", 3) + table;
    // A graphic control block that keeps the frame in place and shows it for 3 hundredths of a
    // second, then the start of an image descriptor at 0,0.
    std::string frame("\x21\xF9\x04\x04\x03\x00\x00\x00\x2C\x00\x00\x00\x00", 13);
    Put16LE(frame, width);
    Put16LE(frame, height);
    // 0x87 announces a table of 256 colours and 0x40 interlacing. Every pixel has index 1, so
    // interlaced rows need no reordering.
    frame += static_cast<char>((localTables ? 0x87 : 0) | (interlaced ? 0x40 : 0));
    if (localTables) frame += table;
    frame += LzwLiterals(static_cast<size_t>(width) * height);
    return out + Repeat(frame, static_cast<size_t>(frames)) + std::string(1, '\x3B');
}

std::string PsdOfRuns(int width, int height, const std::vector<unsigned char>& values)
{
    std::string psd("8BPS\x00\x01", 6);
    psd += std::string(6, '\0');
    psd += static_cast<char>(0);
    psd += static_cast<char>(values.size());
    Put32(psd, static_cast<uint32_t>(height));
    Put32(psd, static_cast<uint32_t>(width));
    psd += std::string("\x00\x08\x00\x03", 4);
    // Three lengths of four bytes, all zero, leave these sections empty.
    psd += std::string(12, '\0'); // colour mode data, image resources, layers
    psd += std::string("\x00\x01", 2);
    // The row lengths of all planes come before the first row's data, so the rows are gathered
    // apart and appended last.
    std::string rows;
    for (unsigned char value : values) {
        std::string runs;
        for (int left = width; left > 0; left -= 128) {
            const int n = left < 128 ? left : 128;
            // A header of 257 - n repeats the next byte n times, so 128 gives 129; a single
            // leftover pixel is written as one literal byte, header 0. A width of 4096 makes 32
            // runs, 64 bytes a row.
            runs += n > 1 ? static_cast<char>(257 - n) : '\0';
            runs += static_cast<char>(value);
        }
        for (int y = 0; y < height; ++y) {
            psd += static_cast<char>(runs.size() >> 8);
            psd += static_cast<char>(runs.size() & 0xFF);
        }
        rows += Repeat(runs, static_cast<size_t>(height));
    }
    return psd + rows;
}

std::vector<TDearImage> DearImages()
{
    // For a grey PNG this names sample 0 as transparent, which is the value of every pixel here.
    std::string transparency;
    Chunk(transparency, "tRNS", std::string(2, '\0'));
    // Where the heap keeps what is freed, the 16-bit PNGs' buffers one
    // after another pass the memory an image may hold; in the release
    // build they fit, and only the interlaced one with an alpha takes more
    // time than an image may.
    const bool kept = SkinUI::kFreedMemory == SkinUI::FREED_KEPT;
    // The makers run after this function has returned, so the transparency chunk is captured by
    // copy.
    return {
        {"16-bit grey and alpha, 3735 x 3735, Paeth rows", [] { return PngOfPaethRows(3735, 3735, 2, 4, 16, false); },
         kept ? "decoding its 3735 x 3735 pixels takes 266." : ""},
        {"16-bit grey with transparency, 3458 x 3458 interlaced",
         [transparency] { return PngOfPaethRows(3458, 3458, 1, 0, 16, true, transparency); },
         kept ? "decoding its 3458 x 3458 pixels takes 296." : ""},
        {"16-bit grey and alpha, 3458 x 3458 interlaced", [] { return PngOfPaethRows(3458, 3458, 2, 4, 16, true); },
         kept ? "decoding its 3458 x 3458 pixels takes 365."
              : "its buffers for the 3458 x 3458 pixels and their bitmap (410."},
        {"4096 x 4096 JPEG of 8 scans of 16-bit codes", [] { return JpegOfCodes(4096, 4096, 8, 5, 16); },
         "bytes of entropy-coded data in 8 scans"},
        {"4096 x 3600 GIF of literal codes", [] { return GifOfLiterals(4096, 3600, 1); },
         "its frames' codes and pixels (up to "},
        {"1,000 interlaced 128 x 128 GIF frames with tables of their own",
         [] { return GifOfLiterals(128, 128, 1000, true, true); }, "its frames' codes and pixels (up to ", true},
        {"4096 x 4096 PSD of 4 channels in runs", [] { return PsdOfRuns(4096, 4096, {0, 0, 0, 0x80}); },
         "its 4096 x 4096 pixels made safe and un-matted"},
        {"46,704 deflate blocks of the largest code trees", [] { return PngOfLargestTrees(46704); },
         "its image data's deflate blocks ("},
    };
}

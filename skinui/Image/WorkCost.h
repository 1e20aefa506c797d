#pragma once
// The decoder's work, priced: the one table of what each unit of an image's
// decoding costs, beside the budget that counts it (DecodeBudget.h), and
// the work an image may take. The screen of each format and our GIF
// decoder charge from it, and the tests price their fixtures by it.
#include <stdint.h>

namespace SkinUI {

// The cost model of an image's decoding. Time goes into units of work:
// structures the decoder sets up for however little they hold (a deflate
// block, a table, a scan, a frame), and what it does per code, byte and
// pixel (a JPEG's codes, a GIF's codes and indexes, a PNG's buffers, the
// screen's own copies). Each unit is charged to the image's budget
// (CDecodeBudget::ChargeWork), at the cost below, as the screen (or our GIF
// decoder) meets it, against kImageWorkBudget; past it the image is
// refused. What no unit counts is bounded by the limits of StbImageDecode.h
// on the file and the pixels: a BMP's or TGA's rows, a PIC's packets.
//
// Costs per unit, in nanoseconds, measured per decode with the budget
// lifted by scripts/image-times.sh --units, on files of nothing but that
// unit (make_image_seeds.py --units): in the release build (g++ -O2) and in
// the fuzz target (ImageFuzz, under ASan, UBSan and coverage, which decodes
// a GIF twice: a GIF's counts are what both decodes do), the median of
// five rounds on 8 cores shared with other builds (load average 2 to 3;
// rounds spread by up to 60 % in the fuzz target):
//   unit                                          release  fuzz target  charged
//   deflate block, fixed codes (stb builds
//     both fixed tables again)                      1,835       15,769   10,513
//   deflate block, stored                              28          231      154
//   deflate block, dynamic codes, a code of its
//     trees: the smallest (a run of zeros)            8.2           33       22
//     the largest (every length its own code)          22          108       72
//   PNG chunk (its header read, its data skipped)      22          398      265
//   PNG buffer byte: all the decoder allocates
//     one after another and fills, and the
//     bitmap after it (16-bit grey, Paeth rows)       1.0          3.9      2.6
//   JPEG Huffman table, AC (its fast AC table)      2,810       28,384   18,923
//   JPEG Huffman table, DC                            185        4,639    3,093
//   JPEG quantisation table                           231        2,139    1,426
//   JPEG scan (its header, the state reset)            65          708      472
//   JPEG segment of any other kind                     17          233      155
//   JPEG entropy-coded byte, of 16-bit codes (the
//     slow path, a length at a time)                  7.1           87       58
//   JPEG component pixel of a scan (its blocks)       1.2          4.8      3.2
//   GIF frame (its table, the canvas handed on)        92        1,037      691
//   GIF extension                                     2.0           43       29
//   LZW code, yielding one index (a table entry,
//     its string walked and copied)                    11          164      109
//   LZW code, clear (nothing comes of it)             2.7           25       17
//   GIF index drawn                                   4.4           41       27
//   PSD run-length byte (a no-op makes nothing)       0.4           14      9.0
//   PSD pixel made safe: 4 planes copied and
//     un-matted by the screen, then by the decoder     14          105       70
// The charge is the larger of the release cost and two thirds of the fuzz
// target's: an image takes at most 1 s in the release build, and the fuzz
// target 3 s for an input it may decode twice. Where a unit has kinds, the
// dearest is charged for all: every deflate tree code as one of the
// largest trees', every entropy-coded byte as 16-bit codes, every GIF code
// as one yielding an index (the most codes a frame's data can hold, each
// wider than the minimum code size), every pixel a GIF frame walks as one
// drawn. A JPEG table or segment before the frame header is charged twice:
// the header reader (stbi_info) builds it as well; so is a PNG chunk before
// a palette image's data, which that reader walks to learn whether an
// alpha comes. Restart markers come at most once a block, and TGA's and
// PIC's run-length packets each make a pixel or more: the pixels bound
// them. A skin's own images take well under a millisecond of it; a plain
// 4096 x 4096 RGBA PNG 520 ms, a 4096 x 4096 grey JPEG of 8 scans 720 ms.
//
// 1 s, counted in tenths of a nanosecond as the charges below are.
// (scripts/image-times.sh --units lifts it, to time the units.)
#ifndef PONDRA_IMAGE_WORK_BUDGET
#define PONDRA_IMAGE_WORK_BUDGET (1000ull * 1000 * 1000 * 10)
#endif
const uint64_t kImageWorkBudget = PONDRA_IMAGE_WORK_BUDGET;
namespace WorkCost {
const uint64_t kDeflateFixedBlock = 105130;
const uint64_t kDeflateStoredBlock = 1540;
const uint64_t kDeflateDynamicCode = 720;
const uint64_t kPngChunk = 2650;
const uint64_t kPngBufferByte = 26;
const uint64_t kJpegAcTable = 189230;
const uint64_t kJpegDcTable = 30930;
const uint64_t kJpegQuantTable = 14260;
const uint64_t kJpegScan = 4720;
const uint64_t kJpegSegment = 1550;
const uint64_t kJpegEntropyByte = 580;
const uint64_t kJpegScanPixel = 32;
const uint64_t kGifFrame = 6910;
const uint64_t kGifExtension = 290;
const uint64_t kLzwCode = 1090;
const uint64_t kGifIndex = 270;
const uint64_t kPsdRunLengthByte = 90;
const uint64_t kPsdSafePixel = 700;
} // namespace WorkCost

} // namespace SkinUI

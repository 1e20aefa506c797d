#pragma once
// Images whose decoding is mostly one unit of the cost model's work: a
// 1x1 (or 8x8) image after, or made of, `count` structures of one kind,
// each of which makes the decoder set up again however little it holds,
// or `count` of a unit of work per byte, code or pixel. Made at test time
// (they run to 32 MiB), as make_image_seeds.py --work makes the fuzz
// target's.
#include <cstddef>
#include <string>

enum class TSetUp {
    PngChunk,       // an empty ancillary PNG chunk (12 bytes)
    PalettePngChunk, // the same in a palette image, before its data
    FixedBlock,     // an empty deflate block of fixed codes (10 bits)
    DynamicBlock,   // an empty deflate block of dynamic codes (11 bytes)
    StoredBlock,    // an empty stored deflate block (5 bytes)
    HuffmanAcTable, // a JPEG segment of one AC table of two codes (23 bytes)
    HuffmanDcTable, // the same, a DC table
    QuantTable,     // a JPEG segment of one quantisation table (69 bytes)
    Comment,        // an empty JPEG comment segment (4 bytes)
    Scan,           // a JPEG scan of the 8x8 frame (14 bytes)
    ClearCode,      // a GIF clear code of two bits (a minimum code size of 1)
    LargestTrees,   // an empty deflate block of the largest code trees (a multiple of 8)
    EntropyByte,    // a byte of a JPEG's entropy-coded data, in the 8x8 image's scan
    PsdSafePixel,   // a pixel of a one-row PSD of 4 channels in runs, made safe
    Grey16Pixel,    // a pixel of a 16-bit grey and alpha PNG, 1024 wide
    GifExtension,   // an empty GIF comment extension (3 bytes)
    GifFrame,       // a GIF frame of one pixel
    PsdRunByte,     // a no-op byte of a PSD's runs
};

std::string ImageOfSetUps(TSetUp kind, size_t count);

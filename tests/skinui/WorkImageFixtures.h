#pragma once
// Images whose decoding is dear per code, per tree or per buffer rather
// than per structure, as work_images.py makes them for the fuzz target:
// 16-bit grey PNGs whose buffers follow one another, a JPEG whose every
// code is 16 bits long, GIFs whose every code yields one index, a
// 4-channel PSD the screen makes safe, deflate blocks of the largest code
// trees. Each is made when asked for (they run to 32 MiB), from a pattern
// of whole bytes repeated.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct TDearImage {
    std::string what;
    std::function<std::string()> make;
    // What the refusal of it says in this build; "" where it decodes.
    std::string refusal;
    // A GIF whose first frame alone, as a still image, decodes.
    bool firstFrameDecodes = false;
};
std::vector<TDearImage> DearImages();

// A PNG of zero samples (`channels` of `depth` bits, PNG colour type
// `colour`), every row filtered as Paeth, `extra` chunks before its data.
std::string PngOfPaethRows(int width, int height, int channels, int colour, int depth, bool interlaced,
                           const std::string& extra = std::string());
// A 1x1 PNG of `blocks` (a multiple of 8) empty deflate blocks of the
// largest code trees zlib takes: 286 literal/length and 30 distance codes,
// each length its own code-length code.
std::string PngOfLargestTrees(size_t blocks);
// A grey baseline JPEG whose every Huffman code is `bits` long: each block
// a DC code, `coefficients` AC codes of size 1, then the end of the block.
std::string JpegOfCodes(int width, int height, int scans, int coefficients, int bits);
// A GIF of `frames` frames over its screen of literal codes only (each
// yielding one index), with a colour table of their own when asked.
std::string GifOfLiterals(int width, int height, int frames, bool interlaced = false, bool localTables = false);
// A PSD of one plane a value in runs of 128.
std::string PsdOfRuns(int width, int height, const std::vector<unsigned char>& values);

#pragma once
// Images made hostile by the tests themselves, as make_image_seeds.py makes
// the image fuzz target's regression inputs: files of a few bytes to a few
// dozen KiB whose decoding, read the way the decoder reads them, would cost
// seconds or hundreds of MiB. The parts (zlib streams, GIF codes, PIC
// packets) are written out bit by bit, so each file is exactly what its
// description says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A PNG of width x height pixels whose image data is `stream`, as it
// stands (colour 6 is RGBA, 2 is RGB).
std::string PackPngStream(int width, int height, const std::string& stream, int depth = 8, int colour = 6,
                          bool interlaced = false);

// The bytes an RGBA image's data inflates to: each row after a filter
// byte, and each Adam7 pass's rows when interlaced.
size_t PngRawSize(int width, int height, int depth, bool interlaced);

// A zlib stream inflating to `stored` (in a stored block of its own, when
// not empty) and then `zeros` zero bytes, in one dynamic block of matches
// of 258 at two bits each, which declares `distanceCodes` distance codes:
// deflate allows 30, zlib refuses more, stb_image inflates them.
std::string DeflateZeros(size_t zeros, int distanceCodes = 30, const std::string& stored = std::string());

// The same zlib stream as zlib's own compression of `zeros` zero bytes,
// with its header's window field set to 15 (2^23 bytes, which zlib
// refuses and stb_image ignores).
std::string ZlibWindow15(size_t zeros);

// GIF image data (the minimum code size 2, then sub-blocks) of the codes
// of `indexes`, as a GIF encoder makes them: the table grows, and a clear
// code starts it again when it is full. Without `leadingClear` the first
// code is an index.
std::string LzwEncode(const std::vector<uint8_t>& indexes, bool leadingClear = true);

// GIF image data of about `size` bytes whose codes build the longest
// strings the table allows: after a clear code each code is the one being
// defined, up to the table's last, which is then sent again and again.
// Its first index is 0.
std::string LzwLongStrings(size_t size);

// A GIF89a with the 4-colour palette black, red, blue, green on a screen
// of width x height, and one frame at left, top of frameWidth x
// frameHeight whose image data is `data` (from LzwEncode or
// LzwLongStrings), disposed of as `disposal` says.
std::string MakeGifOfData(int width, int height, int left, int top, int frameWidth, int frameHeight,
                          const std::string& data, int disposal = 1, bool interlaced = false);

// A PIC of width x height with `packets` chained packets of one channel
// each, each row of each a single run over the whole row (four bytes).
std::string MakePicRuns(int width, int height, int packets);

// A JPEG with a second frame header, of 1x1 pixels, before its end.
std::string WithATinyFrameAtTheEnd(const std::string& jpeg);

// The hostile images of one kind each: files that cost seconds or hundreds
// of MiB to decode although their headers, or a screen that reads them
// otherwise than the decoder, let them pass. Each with what a decode of it
// comes to and the refusal's text in this build ("" for one that decodes,
// cheaply).
enum class THostileOutcome { Refused, TooLarge, Decodes };
struct THostileImage {
    std::string file; // a file name for it, as a skin's image
    std::string what; // what is hostile about it
    std::string bytes;
    THostileOutcome outcome;
    std::string refusal;
};
std::vector<THostileImage> HostileImages();

#pragma once
// The LZW decoding of one GIF frame's image data into palette indexes, in
// our own code so that the work follows what is asked for: a code's string
// is walked when its indexes are about to be read, and the caller stops
// reading once the part of the frame it draws is done, so the work is the
// indexes read and at most one string more. (A decoder that walks every
// code's string whatever happens spends up to 4,095 steps on each 12-bit
// code, even after the frame is full.)
// The codes follow the GIF format: a clear code resets the table, the end
// code ends the data, a code one past the table's last is that string with
// its own first index appended, and the table holds at most 4,096 entries,
// after which codes stay 12 bits wide and nothing more is added. Data
// that breaks these rules ends the indexes there.
// A clear code gives no index, so the indexes asked for do not bound how
// many codes are read: the caller bounds them by the data's bits (every
// code is wider than the minimum code size).
// Portable (no Win32), so it is tested and fuzzed natively.
#include <stddef.h>
#include <stdint.h>

namespace SkinUI {

class CGifLzw {
public:
    CGifLzw();
    CGifLzw(const CGifLzw&) = delete;
    CGifLzw& operator=(const CGifLzw&) = delete;

    // The data sub-blocks of one frame: `at` is the offset of the LZW
    // minimum code size, `end` just past the zero-length terminator.
    // False when the minimum code size is not one a GIF may have (1 to 8).
    bool Begin(const unsigned char* data, size_t at, size_t end);

    // Up to `count` indexes into `out`; fewer only where the data ends or
    // breaks (then every later call gives none).
    size_t Read(unsigned char* out, size_t count);

private:
    static const int kMaxCodes = 4096;

    // The next code, or -1 when the data ends.
    int NextCode();
    // Makes `code`'s string the pending one; false when the code is none
    // the table knows yet.
    bool Expand(int code);

    const unsigned char* m_data;
    size_t m_at;       // the next byte of the current sub-block
    size_t m_blockEnd; // the end of the current sub-block
    size_t m_end;
    uint32_t m_bits;
    int m_bitCount;
    int m_minSize;
    int m_codeSize;
    int m_clear;
    int m_next; // the next entry the table adds
    int m_previous; // the code before, or -1 after a clear
    bool m_ended;
    uint16_t m_prefix[kMaxCodes];
    uint8_t m_suffix[kMaxCodes];
    uint8_t m_first[kMaxCodes];
    uint16_t m_length[kMaxCodes];
    // The string being handed out, and how far.
    uint8_t m_string[kMaxCodes];
    int m_stringAt;
    int m_stringEnd;
};

} // namespace SkinUI

#pragma once
// The memory one skin image may hold while it is read, decoded and made
// into bitmaps, counted where it is allocated: the file's bytes, every
// block stb_image allocates (StbImageDecode.cpp routes its allocator
// here), the GIF composer's canvas and the copy it restores from, and the
// bitmaps the pixels become. A charge that would pass the limit is
// refused: stb_image then fails as it does when memory runs out, and our
// own code stops. So whatever a file makes the decoder do, the memory it
// holds stays within the limit by construction; the image screen's models
// only refuse early what would pass it anyway. How long a block the
// decoder freed counts is the build's heap's (TFreedMemory, below).
// Beside the memory it counts the decoder's work (below): the time a file
// can cost by its structures, codes and buffers rather than by its bytes
// and pixels.
// Portable (no Win32); one budget serves one image on one thread.
#include <stddef.h>
#include <stdint.h>

#include <string>

namespace SkinUI {

// What one image may hold at once. A user's machine meets 200 MiB above
// the process's own size for any one image: this leaves room for what is
// not counted (the heap's own overhead, small blocks, the system's side
// of a bitmap).
const uint64_t kImageBudgetBytes = 160ull * 1024 * 1024;

// What a block the decoder frees goes on costing while it decodes. The
// release build's heap takes it back at once: a decode holds the most its
// blocks hold at once. AddressSanitizer's heap (the fuzz target's, and
// every sanitized build's) keeps it in quarantine: a decode there holds
// every block it allocated, one after another. The budget counts a block
// the decoder allocates:
//   memory, per byte of a block                   release  fuzz target  charged
//   while the block is held                            1          1        1
//   once freed, until the decoder returns              0          1     its build's
// (The time it takes to fill fresh memory is charged in both alike: the
// PNG buffer byte of the cost model below.)
enum TFreedMemory { FREED_RETURNED, FREED_KEPT };
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PONDRA_HEAP_KEEPS_FREED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PONDRA_HEAP_KEEPS_FREED)
const TFreedMemory kFreedMemory = FREED_KEPT;
#else
const TFreedMemory kFreedMemory = FREED_RETURNED;
#endif

// The cost model of an image's decoding. Time goes into units of work:
// structures the decoder sets up for however little they hold (a deflate
// block, a table, a scan, a frame), and what it does per code, byte and
// pixel (a JPEG's codes, a GIF's codes and indexes, a PNG's buffers, the
// screen's own copies). Each unit is charged here, at the cost below, as
// the screen (or our GIF decoder) meets it, against kImageWorkBudget; past
// it the image is refused. What no unit counts is bounded by the limits of
// StbImageDecode.h on the file and the pixels: a BMP's or TGA's rows, a
// PIC's packets.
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

class CDecodeBudget {
public:
    explicit CDecodeBudget(uint64_t limit = kImageBudgetBytes, uint64_t workLimit = kImageWorkBudget,
                           TFreedMemory freed = kFreedMemory);
    ~CDecodeBudget() = default;
    CDecodeBudget(const CDecodeBudget&) = delete;
    CDecodeBudget& operator=(const CDecodeBudget&) = delete;

    // Counts `bytes` as held; false, with nothing counted, when that would
    // pass the limit.
    bool Charge(uint64_t bytes);
    void Release(uint64_t bytes);

    uint64_t Limit() const { return m_limit; }
    TFreedMemory Freed() const { return m_freed; }
    uint64_t Held() const { return m_held; }
    // What is left before the limit: besides what is held, the freed
    // blocks the heap keeps.
    uint64_t Left() const { return m_limit - m_held - m_kept; }
    // The most counted at once so far.
    uint64_t Peak() const { return m_peak; }
    // The first charge refused, and what was held then (0 when none was).
    uint64_t Refused() const { return m_refused; }
    uint64_t HeldWhenRefused() const { return m_heldWhenRefused; }
    // Starts watching for a refusal afresh.
    void ForgetRefusal() { m_refused = m_heldWhenRefused = 0; }

    // Counts `bytes` the decoder allocates: held (Charge) and, at the cost
    // SetAllocationWork gave, work. False, with nothing counted, when
    // either would pass its limit.
    bool Allocate(uint64_t bytes);
    // The decoder freed a block of `bytes` it allocated: no longer held,
    // but where the heap keeps freed blocks, counted on until
    // ForgetFreed.
    void Free(uint64_t bytes);
    // The decoder returned: the freed blocks no longer count.
    void ForgetFreed() { m_kept = 0; }
    // The work each byte the decoder allocates costs from now on, where the
    // fresh memory it fills is the decoder's work (a PNG's buffers, one
    // after another), not counted by another unit; 0 until then.
    void SetAllocationWork(uint64_t cost) { m_allocationWork = cost; }

    // Counts `count` units of work at `cost` each (see the cost model
    // above); false, with nothing counted, when that would pass the work
    // limit. Work is never given back.
    bool ChargeWork(uint64_t count, uint64_t cost)
    {
        // Past 2^32 either would make a product over any limit (and could
        // wrap).
        if ((count | cost) >> 32 || count * cost > m_workLimit - m_work) {
            m_workRefused = true;
            return false;
        }
        m_work += count * cost;
        return true;
    }
    uint64_t Work() const { return m_work; }
    // A charge of work was refused since the last ForgetWork.
    bool WorkRefused() const { return m_workRefused; }
    // Starts counting the work of a new decode.
    void ForgetWork()
    {
        m_work = 0;
        m_workRefused = false;
        m_allocationWork = 0;
    }
    uint64_t WorkLimit() const { return m_workLimit; }
    // The work left before the limit, in structures of `cost` each.
    uint64_t WorkLeft(uint64_t cost) const { return (m_workLimit - m_work) / (cost ? cost : 1); }

    // The budget stb_image's allocations on this thread are charged to
    // while a scope lives (scopes nest; null when none does).
    static CDecodeBudget* Current();

    class CScope {
    public:
        explicit CScope(CDecodeBudget& budget);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CDecodeBudget* m_previous;
    };

    // Bytes held for as long as the charge lives (nothing when the budget
    // refused them: check Held()).
    class CCharge {
    public:
        CCharge(CDecodeBudget& budget, uint64_t bytes);
        ~CCharge();
        CCharge(const CCharge&) = delete;
        CCharge& operator=(const CCharge&) = delete;
        bool Held() const { return m_held; }

    private:
        CDecodeBudget& m_budget;
        uint64_t m_bytes;
        bool m_held;
    };

private:
    uint64_t m_limit;
    TFreedMemory m_freed;
    uint64_t m_held;
    // The freed blocks the heap keeps (FREED_KEPT).
    uint64_t m_kept;
    uint64_t m_peak;
    uint64_t m_refused;
    uint64_t m_heldWhenRefused;
    uint64_t m_workLimit;
    uint64_t m_work;
    bool m_workRefused;
    uint64_t m_allocationWork;
};

// Work as a text for refusals: "12.5 ms".
std::string WorkText(uint64_t work);

} // namespace SkinUI

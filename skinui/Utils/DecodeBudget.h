#pragma once
// The memory one skin image may hold while it is read, decoded and made
// into bitmaps, counted where it is allocated: the file's bytes, every
// block stb_image allocates (StbImageDecode.cpp routes its allocator
// here), the GIF composer's canvas and the copy it restores from, and the
// bitmaps the pixels become. A charge that would pass the limit is
// refused: stb_image then fails as it does when memory runs out, and our
// own code stops. So whatever a file makes the decoder do, the memory it
// holds stays within the limit by construction; the image screen's models
// only refuse early what would pass it anyway.
// Beside the memory it counts the decoder's set-up work (below): the time
// a file can cost by its structure rather than by its bytes and pixels.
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

// The cost model of an image's decoding.
//
// Time goes into two kinds of work. The work per byte and per pixel (bytes
// read and inflated, rows unfiltered, pixels converted, a JPEG's scans and
// a PIC's packets over the image, a GIF's indexes) is bounded by the
// limits of StbImageDecode.h on the file, the pixels and the passes: at
// them the slowest image takes about 1 s in the release build and 2 s in
// the fuzz target (ImageFuzz, under ASan, UBSan and coverage).
// The set-up work is what each structure of the file makes the decoder do
// however few bytes or pixels it holds. It is counted here, each structure
// as the screen (or our GIF decoder) meets it, at the cost below, against
// kImageWorkBudget; past it the image is refused.
//
// Costs per structure, in nanoseconds, measured per decode with the budget
// lifted, in the release build (g++ -O2: scripts/image-times.sh --units)
// and in the fuzz target, on files of nothing but that structure (1 to 32
// MiB, make_image_seeds.py --units), the median of five runs on 8 cores
// shared with other builds (runs spread by up to 40 %):
//   structure                                   release  fuzz target  charged
//   deflate block, fixed codes (stb builds
//     both fixed tables again)                    2,140       18,500    2,140
//   deflate block, dynamic codes                  1,880       14,300    2,140
//   deflate block, stored                            53          480    2,140
//   PNG chunk (its header read, its data skipped)    17          470       47
//   JPEG Huffman table, AC (its fast AC table)    2,040       17,500    2,040
//   JPEG Huffman table, DC                          167        4,200      420
//   JPEG quantisation table                         133        3,200      320
//   JPEG scan (its header, the state reset)          94        1,900      190
//   JPEG segment of any other kind                   19          330       33
//   GIF frame (its table, the canvas handed on)   1,000       23,000    2,300
//   GIF extension                                     2          160       16
//   GIF LZW clear code (no index comes of it)       2.9           61        6
//   PSD run-length byte (a no-op makes nothing)     1.0           22      2.2
// A deflate block is charged as the dearest kind: zlib's Z_BLOCK stops at
// each, but says not which. A JPEG table or segment before the frame header
// is charged twice: the header reader (stbi_info) builds it as well; so is
// a PNG chunk before a palette image's data, which that reader walks to
// learn whether an alpha comes.
// Restart markers come at most once a block, and TGA's and PIC's run-length
// packets each make a pixel or more: the pixels bound them.
// The charge is the larger of the release cost and a tenth of the fuzz
// target's: this work runs 7 to 80 times slower there (pixel work 2 to 3
// times). So the set-up work of an image takes at most 100 ms in the
// release build and 1 s in the fuzz target (which decodes a GIF twice, as
// a still image and as an animation), beside its work per byte and pixel.
// A skin's own images take well under a millisecond of it; a 32 MiB PSD of
// runs, the most a file may hold, 74 ms.
//
// 100 ms, counted in tenths of a nanosecond as the charges below are.
// (scripts/image-times.sh --units lifts it, to time the structures.)
#ifndef PONDRA_IMAGE_WORK_BUDGET
#define PONDRA_IMAGE_WORK_BUDGET (100ull * 1000 * 1000 * 10)
#endif
const uint64_t kImageWorkBudget = PONDRA_IMAGE_WORK_BUDGET;
namespace WorkCost {
const uint64_t kDeflateBlock = 21400;
const uint64_t kPngChunk = 470;
const uint64_t kJpegAcTable = 20400;
const uint64_t kJpegDcTable = 4200;
const uint64_t kJpegQuantTable = 3200;
const uint64_t kJpegScan = 1900;
const uint64_t kJpegSegment = 330;
const uint64_t kGifFrame = 23000;
const uint64_t kGifExtension = 160;
const uint64_t kLzwClearCode = 60;
const uint64_t kPsdRunLengthByte = 22;
} // namespace WorkCost

class CDecodeBudget {
public:
    explicit CDecodeBudget(uint64_t limit = kImageBudgetBytes, uint64_t workLimit = kImageWorkBudget);
    ~CDecodeBudget() = default;
    CDecodeBudget(const CDecodeBudget&) = delete;
    CDecodeBudget& operator=(const CDecodeBudget&) = delete;

    // Counts `bytes` as held; false, with nothing counted, when that would
    // pass the limit.
    bool Charge(uint64_t bytes);
    void Release(uint64_t bytes);

    uint64_t Limit() const { return m_limit; }
    uint64_t Held() const { return m_held; }
    // What is left before the limit.
    uint64_t Left() const { return m_limit - m_held; }
    // The most held at once so far.
    uint64_t Peak() const { return m_peak; }
    // The first charge refused, and what was held then (0 when none was).
    uint64_t Refused() const { return m_refused; }
    uint64_t HeldWhenRefused() const { return m_heldWhenRefused; }
    // Starts watching for a refusal afresh.
    void ForgetRefusal() { m_refused = m_heldWhenRefused = 0; }

    // Counts `count` structures of the set-up work at `cost` each (see the
    // cost model above); false, with nothing counted, when that would pass
    // the work limit. Work is never given back.
    // (Inline: a GIF's codes are charged one by one.)
    bool ChargeWork(uint64_t count, uint64_t cost)
    {
        // Past 2^32 either would make a product over any limit (and could
        // wrap).
        if ((count | cost) >> 32 || count * cost > m_workLimit - m_work) return false;
        m_work += count * cost;
        return true;
    }
    uint64_t Work() const { return m_work; }
    // Starts counting the work of a new decode.
    void ForgetWork() { m_work = 0; }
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
    uint64_t m_held;
    uint64_t m_peak;
    uint64_t m_refused;
    uint64_t m_heldWhenRefused;
    uint64_t m_workLimit;
    uint64_t m_work;
};

// The set-up work as a text for refusals: "12.5 ms".
std::string WorkText(uint64_t work);

} // namespace SkinUI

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
// Beside the memory it counts the decoder's work (WorkCost.h): the time a
// file can cost by its structures, codes and buffers rather than by its
// bytes and pixels.
// Portable (no Win32); one budget serves one image on one thread.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "Image/WorkCost.h"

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
// PNG buffer byte of the cost model, WorkCost.h.)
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

    // Counts `count` units of work at `cost` each (see the cost model,
    // WorkCost.h); false, with nothing counted, when that would pass the work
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

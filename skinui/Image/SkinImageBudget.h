#pragma once
// What a skin's decoded images hold together, in the process: the bitmaps
// kept (each image's, each GIF frame's, the GDI+ animation's) and the one
// image being decoded beside them. Each decode takes its share first, at
// most an image's own budget (kImageBudgetBytes) and never more than is
// left, decodes within it (CDecodedImage, CGifComposer), keeps what its
// bitmaps hold for as long as they live and gives back the rest. So the
// images of any skin hold at most kSkinImagesBudgetBytes at once, however
// many it declares: past it an image is refused like one too large.
// Portable (no Win32); shared by every thread that loads images.
#include <stdint.h>

#include <atomic>

#include "Image/DecodeBudget.h"

namespace SkinUI {

// Six 4096 x 4096 images, each within its own limits, held 480 MB; with
// this a user's machine meets under 300 MB for the whole program, whose
// own images take a few MiB of it.
const uint64_t kSkinImagesBudgetBytes = 200ull * 1024 * 1024;

class CSkinImageBudget {
public:
    explicit CSkinImageBudget(uint64_t limit = kSkinImagesBudgetBytes) : m_limit(limit), m_held(0) {}
    CSkinImageBudget(const CSkinImageBudget&) = delete;
    CSkinImageBudget& operator=(const CSkinImageBudget&) = delete;

    // The budget the process's skin images share.
    static CSkinImageBudget& Process();

    uint64_t Limit() const { return m_limit; }
    uint64_t Held() const { return m_held.load(); }
    // Takes `most` bytes, or what is left when less; returns what it took.
    uint64_t Take(uint64_t most);
    void Give(uint64_t bytes);

    // One decode's share, taken when made and given back when it goes but
    // for what Keep moved to the bitmaps that live on (each gives its part
    // back with Give when it is freed).
    class CShare {
    public:
        explicit CShare(CSkinImageBudget& budget, uint64_t most = kImageBudgetBytes)
            : m_budget(budget), m_bytes(budget.Take(most)), m_full(m_bytes == most)
        {
        }
        ~CShare() { m_budget.Give(m_bytes); }
        CShare(const CShare&) = delete;
        CShare& operator=(const CShare&) = delete;

        // What the decode may hold.
        uint64_t Bytes() const { return m_bytes; }
        // Less than asked for: what the skin's other images hold cut it.
        bool Cut() const { return !m_full; }
        // Moves `bytes` of the share to a bitmap that outlives it; false
        // (nothing moved) when the share holds fewer.
        bool Keep(uint64_t bytes);

    private:
        CSkinImageBudget& m_budget;
        uint64_t m_bytes;
        bool m_full;
    };

private:
    const uint64_t m_limit;
    std::atomic<uint64_t> m_held;
};

} // namespace SkinUI

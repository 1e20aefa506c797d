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
// Portable (no Win32); one budget serves one image on one thread.
#include <stddef.h>
#include <stdint.h>

namespace SkinUI {

// What one image may hold at once. A user's machine meets 200 MiB above
// the process's own size for any one image: this leaves room for what is
// not counted (the heap's own overhead, small blocks, the system's side
// of a bitmap).
const uint64_t kImageBudgetBytes = 160ull * 1024 * 1024;

class CDecodeBudget {
public:
    explicit CDecodeBudget(uint64_t limit = kImageBudgetBytes);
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
};

} // namespace SkinUI

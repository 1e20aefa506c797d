/*
 * Backs the program's global new and delete with malloc and free, adding one to an atomic counter
 * per successful allocation and taking one off per non-null release. The counter is atomic because
 * threads may allocate at the same time.
 */
#include "LiveAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> g_live{0};

void* Take(std::size_t size)
{
    // malloc(0) may return null, which would pass for a failure here, so a zero-size request takes
    // one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++g_live;
    return p;
}

void* TakeNoThrow(std::size_t size) noexcept
{
    void* p = std::malloc(size ? size : 1);
    if (p) ++g_live;
    return p;
}

void Give(void* p) noexcept
{
    // Deleting null is legal and was not counted.
    if (!p) return;
    --g_live;
    std::free(p);
}

} // namespace

long long LiveAllocations() { return g_live.load(); }

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TakeNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TakeNoThrow(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }

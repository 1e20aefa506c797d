// Linked into a test program, this puts all of its memory on the
// quarantine heap: every object created with new, every standard container
// and, through the toolkit's allocation point, every buffer of the toolkit's
// strings and arrays. A read of anything freed faults where it happens.
#include "QuarantineNew.h"

#include "QuarantineHeap.h"

#include <windows.h>

#include <new>

namespace {

volatile LONG g_quarantined = 1;

// The process heap's blocks are aligned to 16 bytes; a block that asks for
// more goes to the quarantine heap whatever.
void* Allocate(size_t size, size_t alignment)
{
    if (g_quarantined || alignment > 16) return CQuarantineHeap::Allocate(size, alignment);
    return HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
}

void* Take(size_t size, size_t alignment)
{
    void* p = Allocate(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

void Release(void* p)
{
    if (!p) return;
    if (CQuarantineHeap::Owns(p))
        CQuarantineHeap::Free(p);
    else
        HeapFree(GetProcessHeap(), 0, p);
}

} // namespace

void QuarantineNewLater() { InterlockedExchange(&g_quarantined, 0); }

void QuarantineNewFromNowOn() { InterlockedExchange(&g_quarantined, 1); }

void* operator new(size_t size) { return Take(size, 16); }
void* operator new[](size_t size) { return Take(size, 16); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 16); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 16); }
void* operator new(size_t size, std::align_val_t a) { return Take(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return Take(size, static_cast<size_t>(a)); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }

// Linked into a test program, this puts all of its memory on the
// quarantine heap: every object created with new, every standard container
// and, through the toolkit's allocation point, every buffer of the toolkit's
// strings and arrays. A read of anything freed faults where it happens.
#include "QuarantineHeap.h"

#include <new>

namespace {

void* Take(size_t size, size_t alignment)
{
    void* p = CQuarantineHeap::Allocate(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(size_t size) { return Take(size, 16); }
void* operator new[](size_t size) { return Take(size, 16); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return CQuarantineHeap::Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return CQuarantineHeap::Allocate(size); }
void* operator new(size_t size, std::align_val_t a) { return Take(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return Take(size, static_cast<size_t>(a)); }
void operator delete(void* p) noexcept { CQuarantineHeap::Free(p); }
void operator delete[](void* p) noexcept { CQuarantineHeap::Free(p); }
void operator delete(void* p, size_t) noexcept { CQuarantineHeap::Free(p); }
void operator delete[](void* p, size_t) noexcept { CQuarantineHeap::Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CQuarantineHeap::Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CQuarantineHeap::Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { CQuarantineHeap::Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { CQuarantineHeap::Free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { CQuarantineHeap::Free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { CQuarantineHeap::Free(p); }

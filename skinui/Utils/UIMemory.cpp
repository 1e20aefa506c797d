#include "Utils/UIMemory.h"

#include <string.h>

#include <new>

namespace SkinUI {

namespace {

// Keeps the buffers as aligned as operator new's own blocks.
struct alignas(16) TBlockHeader {
    size_t capacity;
};

TBlockHeader* HeaderOf(void* p) { return static_cast<TBlockHeader*>(p) - 1; }

} // namespace

void* UIAlloc(size_t size)
{
    if (size > static_cast<size_t>(-1) - sizeof(TBlockHeader)) return nullptr;
    void* raw = ::operator new(sizeof(TBlockHeader) + size, std::nothrow);
    if (!raw) return nullptr;
    TBlockHeader* header = static_cast<TBlockHeader*>(raw);
    header->capacity = size;
    return header + 1;
}

void* UIAllocZeroed(size_t count, size_t size)
{
    if (size != 0 && count > static_cast<size_t>(-1) / size) return nullptr;
    void* p = UIAlloc(count * size);
    if (p) memset(p, 0, count * size);
    return p;
}

void* UIResize(void* p, size_t size)
{
    if (!p) return UIAlloc(size);
    const size_t capacity = HeaderOf(p)->capacity;
    // A block that shrinks, or grows within what it has, stays.
    if (size <= capacity) return p;
    void* grown = UIAlloc(size);
    if (!grown) return nullptr;
    memcpy(grown, p, capacity);
    UIFree(p);
    return grown;
}

void UIFree(void* p)
{
    if (p) ::operator delete(HeaderOf(p));
}

} // namespace SkinUI

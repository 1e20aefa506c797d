#include "QuarantineHeap.h"

#include <windows.h>

#include <cstdio>
#include <new>
#include <vector>

namespace {

struct TBlock {
    unsigned char* base;
    size_t span;  // whole pages
};

std::vector<TBlock>& Freed()
{
    static std::vector<TBlock> blocks;
    return blocks;
}

volatile LONG g_touches = 0;

size_t PageSize()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

size_t SpanOf(size_t size)
{
    const size_t page = PageSize();
    return ((size ? size : 1) + page - 1) / page * page;
}

// Sees every access violation before any frame handler; one inside a freed
// block is counted and reported, then left to fault as it would.
LONG CALLBACK OnFault(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(record->ExceptionInformation[1]);
    for (const TBlock& block : Freed()) {
        if (at < block.base || at >= block.base + block.span) continue;
        InterlockedIncrement(&g_touches);
        std::fprintf(stderr, "quarantine heap: %s of a freed block at offset %u (code at %p)\n",
                     record->ExceptionInformation[0] == 1 ? "write" : "read",
                     static_cast<unsigned>(at - block.base), record->ExceptionAddress);
        std::fflush(stderr);
        break;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

void WatchFaults()
{
    static PVOID handler = AddVectoredExceptionHandler(1, OnFault);
    (void)handler;
}

} // namespace

void* CQuarantineHeap::Allocate(size_t size)
{
    WatchFaults();
    void* p = VirtualAlloc(nullptr, SpanOf(size), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!p) throw std::bad_alloc();
    return p;
}

void CQuarantineHeap::Free(void* p, size_t size)
{
    if (!p) return;
    const TBlock block = {static_cast<unsigned char*>(p), SpanOf(size)};
    DWORD old = 0;
    VirtualProtect(block.base, block.span, PAGE_NOACCESS, &old);
    Freed().push_back(block);
}

int CQuarantineHeap::FreedCount() { return static_cast<int>(Freed().size()); }

bool CQuarantineHeap::Untouched() { return g_touches == 0; }

void CQuarantineHeap::Empty()
{
    for (const TBlock& block : Freed()) VirtualFree(block.base, 0, MEM_RELEASE);
    Freed().clear();
    g_touches = 0;
}

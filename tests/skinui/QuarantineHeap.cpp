#include "QuarantineHeap.h"

#include <windows.h>

#include <cstdio>

// The heap never calls operator new itself: a program may route that here.
namespace {

// Blocks are cut from large reserved ranges, one after the other; whole
// ranges are committed at once (Wine and Linux only back the pages that
// are written) and a freed block's pages are decommitted, which makes
// them unreadable and returns their memory.
const size_t kRangeSize = size_t(1) << 28;
const int kMaxRanges = 4096;

struct TRange {
    unsigned char* base;
    size_t size;
    size_t used;
};

// In front of every block, on its first page.
struct alignas(16) TBlockHeader {
    unsigned char* pages;  // the block's first page
    size_t span;           // whole pages
};

SRWLOCK g_lock = SRWLOCK_INIT;
TRange g_ranges[kMaxRanges];
int g_rangeCount = 0;
volatile LONG g_freed = 0;
volatile LONG g_touches = 0;

size_t PageSize()
{
    static const size_t page = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<size_t>(info.dwPageSize);
    }();
    return page;
}

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// Whether an address lies in pages handed out before (live or freed).
bool InHandedOutPages(const unsigned char* at)
{
    for (int i = 0; i < g_rangeCount; ++i) {
        const TRange& r = g_ranges[i];
        if (at >= r.base && at < r.base + r.used) return true;
    }
    return false;
}

void PrintCalls(const CONTEXT* faulting);

// Sees every access violation before any frame handler; one in pages the
// heap handed out (a live block's pages never fault) is a freed block's:
// counted, reported, and the program ends with exit code 3. Left to fault
// on, it could be swallowed (Wine runs window procedures and timer
// callbacks inside exception handlers) and the program go on in a state
// that hangs.
LONG CALLBACK OnFault(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(record->ExceptionInformation[1]);
    if (!InHandedOutPages(at)) return EXCEPTION_CONTINUE_SEARCH;
    InterlockedIncrement(&g_touches);
    std::fprintf(stderr, "quarantine heap: %s of a freed block at %p, page offset %u (code at %p)\n",
                 record->ExceptionInformation[0] == 1 ? "write" : "read", static_cast<const void*>(at),
                 static_cast<unsigned>(reinterpret_cast<UINT_PTR>(at) % PageSize()), record->ExceptionAddress);
    PrintCalls(info->ContextRecord);
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
}

// The code addresses of the faulting thread's calls, innermost first, as
// far as the unwind tables lead (addr2line turns them into lines).
void PrintCalls(const CONTEXT* faulting)
{
#if defined(_M_X64) || defined(__x86_64__)
    CONTEXT context = *faulting;
    std::fprintf(stderr, "quarantine heap: called from");
    for (int depth = 0; depth < 16 && context.Rip; ++depth) {
        DWORD64 base = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &base, nullptr);
        if (!function) break;
        void* handlerData = nullptr;
        DWORD64 frame = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, context.Rip, function, &context, &handlerData, &frame, nullptr);
        if (context.Rip) std::fprintf(stderr, " %p", reinterpret_cast<void*>(context.Rip));
    }
    std::fprintf(stderr, "\n");
#else
    (void)faulting;
#endif
}

// Pages for `span` bytes, under the lock.
unsigned char* TakePages(size_t span)
{
    TRange* last = g_rangeCount ? &g_ranges[g_rangeCount - 1] : nullptr;
    if (!last || last->size - last->used < span) {
        if (g_rangeCount == kMaxRanges) return nullptr;
        const size_t size = span > kRangeSize ? span : kRangeSize;
        void* base = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!base) return nullptr;
        last = &g_ranges[g_rangeCount++];
        *last = TRange{static_cast<unsigned char*>(base), size, 0};
    }
    unsigned char* pages = last->base + last->used;
    last->used += span;
    return pages;
}

} // namespace

void* CQuarantineHeap::Allocate(size_t size, size_t alignment)
{
    static const PVOID handler = AddVectoredExceptionHandler(1, OnFault);
    (void)handler;
    if (alignment < alignof(TBlockHeader)) alignment = alignof(TBlockHeader);
    if (alignment > PageSize() || size > (size_t(1) << 40)) return nullptr;
    const size_t offset = RoundUp(sizeof(TBlockHeader), alignment);
    const size_t span = RoundUp(offset + (size ? size : 1), PageSize());
    AcquireSRWLockExclusive(&g_lock);
    unsigned char* pages = TakePages(span);
    ReleaseSRWLockExclusive(&g_lock);
    if (!pages) return nullptr;
    unsigned char* block = pages + offset;
    TBlockHeader* header = reinterpret_cast<TBlockHeader*>(block) - 1;
    header->pages = pages;
    header->span = span;
    return block;
}

void CQuarantineHeap::Free(void* p)
{
    if (!p) return;
    const TBlockHeader* header = static_cast<TBlockHeader*>(p) - 1;
    unsigned char* pages = header->pages;
    const size_t span = header->span;
    VirtualFree(pages, span, MEM_DECOMMIT);
    InterlockedIncrement(&g_freed);
}

bool CQuarantineHeap::Owns(const void* p)
{
    AcquireSRWLockShared(&g_lock);
    const bool owns = InHandedOutPages(static_cast<const unsigned char*>(p));
    ReleaseSRWLockShared(&g_lock);
    return owns;
}

bool CQuarantineHeap::Freed(const void* p)
{
    MEMORY_BASIC_INFORMATION page = {};
    return Owns(p) && VirtualQuery(p, &page, sizeof page) == sizeof page && page.State != MEM_COMMIT;
}

size_t CQuarantineHeap::Capacity(const void* p)
{
    const TBlockHeader* header = static_cast<const TBlockHeader*>(p) - 1;
    return header->span - static_cast<size_t>(static_cast<const unsigned char*>(p) - header->pages);
}

int CQuarantineHeap::FreedCount() { return static_cast<int>(g_freed); }

bool CQuarantineHeap::Untouched() { return g_touches == 0; }

void CQuarantineHeap::Empty()
{
    g_freed = 0;
    g_touches = 0;
}

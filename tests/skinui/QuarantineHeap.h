#pragma once
// Memory for objects a test expects to be destroyed while code further down
// the stack may still hold them. Every block lives on pages of its own; when
// it is freed its pages are made unreadable and never handed out again, so
// any later read or write of it faults at the instruction that does it.
// Faults inside a freed block are also counted, because a fault can be
// swallowed further up (Wine runs timer callbacks inside an exception
// handler): a test then still sees it through Untouched().
#include <cstddef>

class CQuarantineHeap {
public:
    static void* Allocate(size_t size);
    static void Free(void* p, size_t size);
    // How many blocks were freed so far.
    static int FreedCount();
    // No code read or wrote a freed block since the last Empty().
    static bool Untouched();
    // Returns the kept blocks to the system.
    static void Empty();
};

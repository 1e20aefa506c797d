#pragma once
// Memory for objects a test expects to be destroyed while code further down
// the stack may still hold them. A freed block is filled with a pattern and
// kept, not returned: a later write into it shows as a changed byte, and a
// pointer read from it points nowhere.
#include <cstddef>

class CQuarantineHeap {
public:
    static void* Allocate(size_t size);
    static void Free(void* p, size_t size);
    // How many blocks were freed so far.
    static int FreedCount();
    // Every freed block still holds nothing but the pattern.
    static bool Untouched();
    // Returns the kept blocks to the system.
    static void Empty();
};

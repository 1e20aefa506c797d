#pragma once
// Memory for objects a test expects to be destroyed while code further down
// the stack may still hold them. Every block lies on pages of its own; when
// it is freed its pages are given back to the system but stay reserved, so
// they are never handed out again and any later read or write of the block
// faults at the instruction that does it. Such a fault is reported on
// stderr ("quarantine heap: read of a freed block ...") and ends the
// program at once with exit code 3: a handler further up (Wine runs window
// procedures and timer callbacks inside exception handlers) cannot swallow
// it.
//
// A class can take its instances from here with an operator new of its
// own; a program that links QuarantineNew.cpp has all of its memory here,
// the toolkit's buffers included (they come from the global operator new),
// from its start or from the point it chooses (QuarantineNew.h).
#include <cstddef>

class CQuarantineHeap {
public:
    // Aligned to 16 bytes, or to `alignment` when that is larger (up to a
    // page). Null when the address space is exhausted.
    static void* Allocate(size_t size, size_t alignment = 16);
    static void Free(void* p);
    static void Free(void* p, size_t) { Free(p); }
    // Whether `p` lies in pages this heap handed out.
    static bool Owns(const void* p);
    // Whether `p` lies in a block of this heap that was freed (asked
    // without touching it).
    static bool Freed(const void* p);
    // The bytes a block of this heap can hold (its request rounded up).
    static size_t Capacity(const void* p);
    // How many blocks were freed since the last Empty().
    static int FreedCount();
    // No code read or wrote a freed block since the last Empty() (such a
    // fault ends the program, so this holds whenever a test gets to ask;
    // the tests say what they expect all the same).
    static bool Untouched();
    // Starts counting afresh (the freed pages stay unreadable).
    static void Empty();
};

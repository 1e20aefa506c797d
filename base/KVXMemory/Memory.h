#pragma once
// Tracked, zero-filled allocation. Every live block is recorded with the
// source file and line that asked for it, so a block freed twice or never
// allocated here is caught and logged instead of corrupting the heap.
#include <cstddef>
#include <cstdint>

// A zero-filled block of `size` bytes, or null (size not positive: last
// error 87; heap exhausted).
void* KVXMemAlloc(int32_t size, const char* sourceFile, uint32_t line);

// Releases a block from KVXMemAlloc. Null, or a block this allocator does not
// know (already freed, or from another heap), is logged and left alone.
void KVXMemFree(void* block);

// Number of blocks allocated and not yet freed.
size_t KVXMemLiveBlocks();

// Logs one line for every block still live (size, address, where it was
// allocated) and returns how many there were.
size_t KVXMemReportLeaks();

#define KVMEM_ALLOC(size) KVXMemAlloc((size), __FILE__, __LINE__)
#define KVMEM_FREE(block) KVXMemFree(block)

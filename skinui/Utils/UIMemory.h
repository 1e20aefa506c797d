#pragma once
// The one place the toolkit's own strings and containers take their buffers
// from. It allocates through the global operator new, so a program that
// replaces that (a test that puts everything on a heap which makes freed
// memory unreadable) has every toolkit buffer there as well, alongside the
// objects it creates with new. A buffer keeps its size in front of it, so
// it can be resized without the caller knowing the old size.
#include <stddef.h>

namespace SkinUI {

// Null when the memory is not there; never throws.
void* UIAlloc(size_t size);
void* UIAllocZeroed(size_t count, size_t size);
// As realloc: null (and `p` kept) when the memory is not there; the
// contents up to the smaller of both sizes are kept.
void* UIResize(void* p, size_t size);
void UIFree(void* p);

} // namespace SkinUI

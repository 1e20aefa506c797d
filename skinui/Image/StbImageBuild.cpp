// stb_image is compiled here, once, with only the still formats skins use
// (GIFs are ours) and without its file access (the loaders read the bytes
// themselves). Its allocator is ours: every block carries the budget it was
// charged to and its size, so a block is freed to the right budget
// wherever it is freed (which counts it on until the decoder returns where
// the heap keeps freed blocks), and a block that would pass the budget is
// refused (stb_image then fails with "outofmem"), and so is one whose
// bytes, fresh memory the decoder then fills, would pass the budget's work
// where the screen says they cost it (a PNG's). What it is handed has
// passed CImageScreen (StbImageDecode.cpp).
//
// Every byte it is given is zero until it writes it: the decoder reads
// some memory it never wrote (the Huffman tables of numbers no segment
// defined, the coefficients and samples of a JPEG component no scan
// covered), and those bytes must not be whatever the heap held before.
//
// This file holds nothing but the decoder, and is built apart
// (CMakeLists.txt): with signed arithmetic wrapping, since a corrupt
// JPEG's coefficients can overflow the decoder's int sums, which then make
// wrong pixels, not undefined code; and, in the sanitized builds, without
// the check of shift counts, since the decoder's bit reader shifts a zero
// by 32 when a scan's data ends in the middle of a code (stb_image's
// stbi__grow_buffer_unsafe), a value the sanitizer would stop on and any
// build computes as zero.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "Image/DecodeBudget.h"

namespace SkinUI {
namespace {

// In front of every block: the budget it is charged to and its size. Two
// words keep the block behind it aligned as malloc's own on 32 and 64 bits
// (8 and 16 bytes), which is all stb_image asks for (it aligns its JPEG
// buffers itself).
struct TBlockHeader {
    CDecodeBudget* budget;
    size_t size;
};

void* BudgetMalloc(size_t size)
{
    CDecodeBudget* budget = CDecodeBudget::Current();
    // Outside a decode nothing may be allocated: nothing would bound it.
    if (!budget || size > SIZE_MAX - sizeof(TBlockHeader) || !budget->Allocate(size)) return nullptr;
    TBlockHeader* block = static_cast<TBlockHeader*>(calloc(1, sizeof(TBlockHeader) + size));
    if (!block) {
        budget->Release(size);
        return nullptr;
    }
    block->budget = budget;
    block->size = size;
    return block + 1;
}

void BudgetFree(void* p)
{
    if (!p) return;
    TBlockHeader* block = static_cast<TBlockHeader*>(p) - 1;
    block->budget->Free(block->size);
    free(block);
}

void* BudgetRealloc(void* p, size_t size)
{
    if (!p) return BudgetMalloc(size);
    TBlockHeader* block = static_cast<TBlockHeader*>(p) - 1;
    CDecodeBudget* budget = block->budget;
    const size_t old = block->size;
    // The old block and the new one may both be held while it moves.
    if (size > SIZE_MAX - sizeof(TBlockHeader) || !budget->Allocate(size)) return nullptr;
    TBlockHeader* moved = static_cast<TBlockHeader*>(realloc(block, sizeof(TBlockHeader) + size));
    if (!moved) {
        budget->Release(size);
        return nullptr;
    }
    // The heap frees the old block as it moves it.
    budget->Free(old);
    moved->size = size;
    if (size > old) memset(reinterpret_cast<unsigned char*>(moved + 1) + old, 0, size - old);
    return moved + 1;
}

} // namespace
} // namespace SkinUI

#define STBI_MALLOC(size) SkinUI::BudgetMalloc(size)
#define STBI_REALLOC(p, size) SkinUI::BudgetRealloc(p, size)
#define STBI_FREE(p) SkinUI::BudgetFree(p)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PSD
#define STBI_ONLY_PIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "QuarantineHeap.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

const unsigned char kPattern = 0xDD;

std::vector<std::pair<unsigned char*, size_t>>& Freed()
{
    static std::vector<std::pair<unsigned char*, size_t>> blocks;
    return blocks;
}

} // namespace

void* CQuarantineHeap::Allocate(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void CQuarantineHeap::Free(void* p, size_t size)
{
    if (!p) return;
    std::memset(p, kPattern, size);
    Freed().emplace_back(static_cast<unsigned char*>(p), size);
}

int CQuarantineHeap::FreedCount() { return static_cast<int>(Freed().size()); }

bool CQuarantineHeap::Untouched()
{
    for (const auto& block : Freed())
        for (size_t i = 0; i < block.second; ++i)
            if (block.first[i] != kPattern) return false;
    return true;
}

void CQuarantineHeap::Empty()
{
    for (const auto& block : Freed()) std::free(block.first);
    Freed().clear();
}

/*
 * Stores untyped pointers in one block from UIMemory that doubles as it fills. Add, InsertAt and
 * SetAtGrow get room through Grow, which zeroes the slots it gains; Remove zeroes the slot it
 * vacates, so SetAtGrow can jump past the count and leave null entries in between. The pointers
 * are copied but what they point to is not freed here.
 */
#include "Utils/UIPtrArray.h"

#include <stdlib.h>
#include <string.h>

#include "Utils/UIMemory.h"

namespace SkinUI {

namespace {
const int kFirstCapacity = 10;
const int kMaxGrowCapacity = 520;
}

CUIPtrArray::CUIPtrArray() : m_ppVoid(nullptr), m_nCount(0), m_nAllocated(0) {}

CUIPtrArray::CUIPtrArray(const CUIPtrArray& other) : m_ppVoid(nullptr), m_nCount(0), m_nAllocated(0)
{
    for (int i = 0; i < other.m_nCount; ++i) Add(other.m_ppVoid[i]);
}

CUIPtrArray& CUIPtrArray::operator=(const CUIPtrArray& other)
{
    // Self-assignment must be skipped, because Empty would free the very elements about to be
    // copied.
    if (this != &other) {
        Empty();
        for (int i = 0; i < other.m_nCount; ++i) Add(other.m_ppVoid[i]);
    }
    return *this;
}

CUIPtrArray::~CUIPtrArray() { UIFree(m_ppVoid); }

void CUIPtrArray::Empty()
{
    UIFree(m_ppVoid);
    m_ppVoid = nullptr;
    m_nCount = 0;
    m_nAllocated = 0;
}

bool CUIPtrArray::Grow(int newCapacity)
{
    void** block = static_cast<void**>(UIResize(m_ppVoid, newCapacity * sizeof(void*)));
    // UIResize keeps the old block on failure, so returning before any member changes leaves the
    // array intact.
    if (!block) return false;
    memset(block + m_nAllocated, 0, (newCapacity - m_nAllocated) * sizeof(void*));
    m_ppVoid = block;
    m_nAllocated = newCapacity;
    return true;
}

bool CUIPtrArray::Add(void* p)
{
    // The array grows as soon as the new count reaches the capacity, so there
    // is always one zero slot past the last element.
    if (m_nCount + 1 >= m_nAllocated && !Grow(m_nAllocated == 0 ? kFirstCapacity : m_nAllocated * 2)) return false;
    m_ppVoid[m_nCount++] = p;
    return true;
}

bool CUIPtrArray::InsertAt(int index, void* p)
{
    if (index == m_nCount) return Add(p);
    if (index < 0 || index > m_nCount) return false;
    if (m_nCount + 1 >= m_nAllocated && !Grow(m_nAllocated == 0 ? kFirstCapacity : m_nAllocated * 2)) return false;
    // Opens a gap: inserting at 1 among 3 pointers moves 2 of them up one slot.
    memmove(m_ppVoid + index + 1, m_ppVoid + index, (m_nCount - index) * sizeof(void*));
    m_ppVoid[index] = p;
    ++m_nCount;
    return true;
}

bool CUIPtrArray::Remove(int index)
{
    if (index < 0 || index >= m_nCount) return false;
    --m_nCount;
    memmove(m_ppVoid + index, m_ppVoid + index + 1, (m_nCount - index) * sizeof(void*));
    m_ppVoid[m_nCount] = nullptr;
    return true;
}

int CUIPtrArray::Find(void* p) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_ppVoid[i] == p) return i;
    return -1;
}

void* CUIPtrArray::GetAt(int index) const
{
    return index >= 0 && index < m_nCount ? m_ppVoid[index] : nullptr;
}

bool CUIPtrArray::SetAtGrow(int index, void* p)
{
    if (index < 0 || index > kMaxGrowIndex) return false;
    if (index >= m_nAllocated) {
        int capacity = m_nAllocated == 0 ? kFirstCapacity : m_nAllocated;
        while (capacity <= index + 1) capacity *= 2;
        // Doubling from 10 to pass index 511 reaches 640, which is cut to 520, still above the
        // largest accepted index.
        if (capacity > kMaxGrowCapacity) capacity = kMaxGrowCapacity;
        if (!Grow(capacity)) return false;
    }
    m_ppVoid[index] = p;
    // Storing at 5 in an array of 2 makes the count 6, with slots 2 to 4 null.
    if (index >= m_nCount) m_nCount = index + 1;
    return true;
}

} // namespace SkinUI

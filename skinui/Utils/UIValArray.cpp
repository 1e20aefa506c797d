/*
 * Keeps the records in one contiguous block, which Add enlarges and Remove closes up, so a pointer
 * from GetAt holds only until the next change.
 */
#include "Utils/UIValArray.h"

#include <stdlib.h>
#include <string.h>

#include "Utils/UIMemory.h"

namespace SkinUI {

CUIValArray::CUIValArray(int elementSize)
    : m_pVoid(nullptr), m_iElementSize(elementSize > 0 ? elementSize : 1), m_nCount(0), m_nAllocated(0)
{
}

CUIValArray::~CUIValArray() { UIFree(m_pVoid); }

void CUIValArray::Empty()
{
    UIFree(m_pVoid);
    m_pVoid = nullptr;
    m_nCount = 0;
    m_nAllocated = 0;
}

bool CUIValArray::Add(const void* record)
{
    if (!record) return false;
    // Growth comes one record early: the first block holds 11, the Add that finds 10 stored
    // enlarges it to 22, and a slot stays spare.
    if (m_nCount + 1 >= m_nAllocated) {
        const int capacity = m_nAllocated == 0 ? 11 : m_nAllocated * 2;
        unsigned char* block = static_cast<unsigned char*>(UIResize(m_pVoid, static_cast<size_t>(capacity) * m_iElementSize));
        if (!block) return false;
        m_pVoid = block;
        m_nAllocated = capacity;
    }
    memcpy(m_pVoid + static_cast<size_t>(m_nCount) * m_iElementSize, record, m_iElementSize);
    ++m_nCount;
    return true;
}

bool CUIValArray::Remove(int index)
{
    if (index < 0 || index >= m_nCount) return false;
    --m_nCount;
    unsigned char* slot = m_pVoid + static_cast<size_t>(index) * m_iElementSize;
    // The count is lowered already, so the difference is the number of records behind the gap:
    // removing index 1 of 5 moves 4 - 1 = 3.
    memmove(slot, slot + m_iElementSize, static_cast<size_t>(m_nCount - index) * m_iElementSize);
    return true;
}

void* CUIValArray::GetAt(int index) const
{
    return index >= 0 && index < m_nCount ? m_pVoid + static_cast<size_t>(index) * m_iElementSize : nullptr;
}

} // namespace SkinUI

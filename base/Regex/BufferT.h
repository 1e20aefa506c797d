/*
 * Keeps its elements in one realloc block that Reserve alone enlarges, after Push or Append has
 * picked the new capacity. The base class reads through its own m_pRef, so Reserve and Swap must
 * change that pointer together with m_pBuffer. Until the first growth there is no block and
 * GetBuffer returns null.
 */
#pragma once
// An owned, growable array of plain values (characters, integers, pointers).
// One zeroed slot always follows the last element, so a character buffer is
// also a terminated string. Growth never throws: a failed growth answers
// false and leaves the buffer as it was.
#include "BufferRefT.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <class T>
class CBufferT : public CBufferRefT<T> {
    // Elements are moved by realloc and memcpy and are not destroyed one by one, which is valid
    // just for trivially copyable types.
    static_assert(std::is_trivially_copyable<T>::value, "CBufferT holds plain values only");

public:
    CBufferT() : m_pBuffer(nullptr), m_nMaxSize(0) {}
    CBufferT(const T* data, int size) : CBufferT() { Append(data, size); }
    CBufferT(const CBufferT& other) : CBufferT() { Append(other.GetBuffer(), other.GetSize()); }
    CBufferT(CBufferT&& other) noexcept : CBufferT() { Swap(other); }
    CBufferT& operator=(const CBufferT& other)
    {
        if (this != &other) {
            // Keeps the block, so the following Append can reuse its capacity.
            Restore(0);
            Append(other.GetBuffer(), other.GetSize());
        }
        return *this;
    }
    // The source receives this buffer's old block and frees it in its own destructor.
    CBufferT& operator=(CBufferT&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    ~CBufferT() override { std::free(m_pBuffer); }

    T& operator[](int index) { return m_pBuffer[index]; }
    const T& operator[](int index) const { return m_pBuffer[index]; }

    bool Push(const T& value)
    {
        // Grows while one slot is still spare: at capacity 8 the eighth Push, made at size 7,
        // first doubles the capacity to 16.
        if (this->m_nSize + 1 >= m_nMaxSize) {
            const int grown = m_nMaxSize > INT_MAX / 2 ? INT_MAX : m_nMaxSize * 2;
            if (!Reserve(grown < 8 ? 8 : grown))
                return false;
        }
        m_pBuffer[this->m_nSize++] = value;
        return true;
    }

    bool Append(const T* data, int count)
    {
        if (count <= 0)
            return true;
        // Checked by subtraction, so that size + count + 1 below cannot overflow an int.
        if (this->m_nSize > INT_MAX - 1 - count)
            return false;
        const int needed = this->m_nSize + count + 1;
        if (needed > m_nMaxSize) {
            int capacity = m_nMaxSize < 8 ? 8 : m_nMaxSize;
            // Appending 20 elements to an empty buffer needs 21 slots, so the capacity goes 8, 16,
            // 32. Where doubling would overflow, the exact need is used.
            while (capacity < needed && capacity <= INT_MAX / 2)
                capacity *= 2;
            if (capacity < needed)
                capacity = needed;
            if (!Reserve(capacity))
                return false;
        }
        std::memcpy(m_pBuffer + this->m_nSize, data, sizeof(T) * static_cast<size_t>(count));
        this->m_nSize += count;
        m_pBuffer[this->m_nSize] = T();
        return true;
    }

    // Takes the last element; false (and `value` untouched) when empty.
    bool Pop(T& value)
    {
        if (this->m_nSize <= 0)
            return false;
        value = m_pBuffer[--this->m_nSize];
        m_pBuffer[this->m_nSize] = T();
        return true;
    }

    // Shrinks to `size` elements (a larger size is ignored).
    void Restore(int size)
    {
        if (size < 0 || size >= this->m_nSize)
            return;
        this->m_nSize = size;
        m_pBuffer[size] = T();
    }

    // Makes `index` a valid index, filling every added slot with `fill`.
    bool Prepare(int index, const T& fill)
    {
        // INT_MAX is refused because the size would have to be one more. If a later Push fails,
        // the slots already added stay.
        if (index < 0 || index == INT_MAX)
            return false;
        while (this->m_nSize <= index) {
            if (!Push(fill))
                return false;
        }
        return true;
    }

private:
    bool Reserve(int capacity)
    {
        if (capacity <= m_nMaxSize)
            return true;
        if (static_cast<size_t>(capacity) > static_cast<size_t>(-1) / sizeof(T))
            return false;
        // On failure realloc leaves the old block valid, so the members may change only after the
        // null test.
        T* grown = static_cast<T*>(std::realloc(m_pBuffer, sizeof(T) * static_cast<size_t>(capacity)));
        if (!grown)
            return false;
        std::memset(static_cast<void*>(grown + this->m_nSize), 0, sizeof(T) * static_cast<size_t>(capacity - this->m_nSize));
        m_pBuffer = grown;
        this->m_pRef = grown;
        m_nMaxSize = capacity;
        return true;
    }

    void Swap(CBufferT& other)
    {
        T* buffer = m_pBuffer;
        const int size = this->m_nSize;
        const int maxSize = m_nMaxSize;
        m_pBuffer = other.m_pBuffer;
        this->m_pRef = other.m_pBuffer;
        this->m_nSize = other.m_nSize;
        m_nMaxSize = other.m_nMaxSize;
        other.m_pBuffer = buffer;
        other.m_pRef = buffer;
        other.m_nSize = size;
        other.m_nMaxSize = maxSize;
    }

    T* m_pBuffer;
    // Slots allocated, including the spare one.
    int m_nMaxSize;
};

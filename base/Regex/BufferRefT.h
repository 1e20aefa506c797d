#pragma once
// A read-only view of elements owned elsewhere: a pointer and a count.
// Character views compare against plain arrays exactly or without regard to
// ASCII letter case; every list of the regular-expression engine is one of
// these or the owning CBufferT built on it.
#include "AsciiCType.h"

#include <type_traits>

template <class T>
class CBufferRefT {
public:
    CBufferRefT(const T* data = nullptr, int size = 0) : m_pRef(data), m_nSize(size) {}
    virtual ~CBufferRefT() {}

    int GetSize() const { return m_nSize; }
    const T* GetBuffer() const { return m_pRef; }
    const T& operator[](int index) const { return m_pRef[index]; }

    // Compares exactly GetSize() elements with `other`: 0 when equal, else the
    // difference of the first elements that differ.
    int nCompare(const T* other) const
    {
        for (int i = 0; i < m_nSize; ++i) {
            if (m_pRef[i] != other[i])
                return Diff(UnitOf(m_pRef[i]), UnitOf(other[i]));
        }
        return 0;
    }

    // As nCompare, but two units are also equal when their ASCII upper-case
    // forms are.
    int nCompareNoCase(const T* other) const
    {
        for (int i = 0; i < m_nSize; ++i) {
            const unsigned int a = AsciiToUpper(UnitOf(m_pRef[i]));
            const unsigned int b = AsciiToUpper(UnitOf(other[i]));
            if (a != b)
                return Diff(a, b);
        }
        return 0;
    }

    // The value of a character unit, never negative (wchar_t is signed on
    // some platforms).
    static unsigned int UnitOf(T value)
    {
        if constexpr (std::is_integral<T>::value)
            return static_cast<unsigned int>(static_cast<typename std::make_unsigned<T>::type>(value));
        else
            return 0;
    }

protected:
    static int Diff(unsigned int a, unsigned int b) { return a < b ? -1 : 1; }

    const T* m_pRef;
    int m_nSize;
};

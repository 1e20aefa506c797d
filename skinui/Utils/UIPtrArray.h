#pragma once
// Growable array of untyped pointers; it never owns what they point to.
// Slots between the count and the capacity are always zero. A failed growth
// answers false and leaves the array exactly as it was.

namespace SkinUI {

class CUIPtrArray {
public:
    // SetAtGrow refuses indexes above this (the font table's range).
    static const int kMaxGrowIndex = 511;

    CUIPtrArray();
    CUIPtrArray(const CUIPtrArray& other);
    CUIPtrArray& operator=(const CUIPtrArray& other);
    ~CUIPtrArray();

    void Empty();
    bool IsEmpty() const { return m_nCount == 0; }
    int GetSize() const { return m_nCount; }
    int GetCapacity() const { return m_nAllocated; }
    void** GetData() const { return m_ppVoid; }

    bool Add(void* p);
    // An index equal to the count appends; below 0 or above the count fails.
    bool InsertAt(int index, void* p);
    bool Remove(int index);
    int Find(void* p) const;
    void* GetAt(int index) const;
    void* operator[](int index) const { return GetAt(index); }
    // Stores at an index of 0..511, growing the array (and the count) as needed.
    bool SetAtGrow(int index, void* p);

private:
    bool Grow(int newCapacity);

    void** m_ppVoid;
    int m_nCount;
    int m_nAllocated;
};

} // namespace SkinUI

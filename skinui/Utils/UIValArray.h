#pragma once
// Growable array of fixed-size records held by value (copied byte for byte,
// so only for plain records). A failed growth answers false and leaves the
// array as it was.

namespace SkinUI {

class CUIValArray {
public:
    explicit CUIValArray(int elementSize);
    ~CUIValArray();
    CUIValArray(const CUIValArray&) = delete;
    CUIValArray& operator=(const CUIValArray&) = delete;

    void Empty();
    bool IsEmpty() const { return m_nCount == 0; }
    int GetSize() const { return m_nCount; }
    int GetCapacity() const { return m_nAllocated; }
    int GetElementSize() const { return m_iElementSize; }

    // Copies element-size bytes from `record`.
    bool Add(const void* record);
    bool Remove(int index);
    // The record at the index, or null outside 0..count-1.
    void* GetAt(int index) const;
    void* operator[](int index) const { return GetAt(index); }

private:
    unsigned char* m_pVoid;
    int m_iElementSize;
    int m_nCount;
    int m_nAllocated;
};

} // namespace SkinUI

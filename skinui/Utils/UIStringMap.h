#pragma once
// String-keyed hash map of untyped pointers (the map never owns the values).
// The bucket count is fixed when the map is built or emptied; chains grow
// instead of rehashing. Keys are compared exactly. Iteration (GetAt by index)
// walks the buckets from the last to the first, each chain from its head.
#include "Utils/UIString.h"

namespace SkinUI {

class CUIStringMap {
public:
    static const int kDefaultBuckets = 83;

    explicit CUIStringMap(int buckets = kDefaultBuckets);
    ~CUIStringMap();
    CUIStringMap(const CUIStringMap&) = delete;
    CUIStringMap& operator=(const CUIStringMap&) = delete;

    // The value of `key`, or null. With `moveToFront` a hit becomes the head
    // of its chain, so repeated lookups of one key stay short.
    void* Find(const wchar_t* key, bool moveToFront = true);
    // False when the key is present already (the old value stays) or the map
    // has no buckets.
    bool Insert(const wchar_t* key, void* value);
    // Replaces or inserts; returns the previous value (null when inserted).
    // Without buckets nothing is stored and `value` comes back.
    void* Set(const wchar_t* key, void* value);
    bool Remove(const wchar_t* key);
    // Frees every item and starts again with `buckets` empty chains (none
    // when below 1).
    void RemoveAll(int buckets);

    int GetSize() const { return m_nCount; }
    int GetBucketCount() const { return m_nBuckets; }
    // The key of the index-th item in iteration order, or null.
    const wchar_t* GetAt(int index) const;
    // The bucket a key falls into (0 without buckets).
    int BucketOf(const wchar_t* key) const;

private:
    struct TItem;

    static unsigned int Hash(const wchar_t* key);
    TItem* Lookup(const wchar_t* key, bool moveToFront);
    void FreeItems();

    TItem** m_aT;
    int m_nBuckets;
    int m_nCount;
};

} // namespace SkinUI

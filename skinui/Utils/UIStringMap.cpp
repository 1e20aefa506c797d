/*
 * Hashes string keys into doubly linked chains of items, one chain per bucket. Find, Insert, Set
 * and Remove share Lookup, which can also move its hit to the head of the chain, so a plain Find
 * may change the order that GetAt walks. RemoveAll serves both the constructor and a later reset.
 * While there is no bucket array m_nBuckets is 0, which keeps the methods off m_aT.
 */
#include "Utils/UIStringMap.h"

#include <new>
#include <stdlib.h>

#include "Utils/UIMemory.h"

namespace SkinUI {

struct CUIStringMap::TItem {
    CUIString key;
    void* value;
    TItem* prev;
    TItem* next;
};

// RemoveAll frees before it allocates, so the members must be null and zero first.
CUIStringMap::CUIStringMap(int buckets) : m_aT(nullptr), m_nBuckets(0), m_nCount(0) { RemoveAll(buckets); }

CUIStringMap::~CUIStringMap()
{
    FreeItems();
    UIFree(m_aT);
}

unsigned int CUIStringMap::Hash(const wchar_t* key)
{
    // Runs from the last character to the first in wrapping unsigned arithmetic. For "ab" h is 98,
    // then 98 * 33 + 97 = 3331, which BucketOf turns into bucket 11 of 83.
    unsigned int h = 0;
    if (!key) return h;
    for (size_t i = wcslen(key); i-- > 0;) h = h * 33u + static_cast<unsigned short>(key[i]);
    return h;
}

int CUIStringMap::BucketOf(const wchar_t* key) const
{
    return m_nBuckets > 0 ? static_cast<int>(Hash(key) % static_cast<unsigned int>(m_nBuckets)) : 0;
}

CUIStringMap::TItem* CUIStringMap::Lookup(const wchar_t* key, bool moveToFront)
{
    if (m_nBuckets == 0 || m_nCount == 0) return nullptr;
    const int slot = BucketOf(key);
    for (TItem* item = m_aT[slot]; item; item = item->next) {
        if (item->key != key) continue;
        // An item without prev is the head already and needs no move.
        if (moveToFront && item->prev) {
            item->prev->next = item->next;
            if (item->next) item->next->prev = item->prev;
            item->prev = nullptr;
            item->next = m_aT[slot];
            m_aT[slot]->prev = item;
            m_aT[slot] = item;
        }
        return item;
    }
    return nullptr;
}

void* CUIStringMap::Find(const wchar_t* key, bool moveToFront)
{
    TItem* item = Lookup(key, moveToFront);
    return item ? item->value : nullptr;
}

bool CUIStringMap::Insert(const wchar_t* key, void* value)
{
    if (m_nBuckets == 0 || Lookup(key, true)) return false;
    TItem* item = new (std::nothrow) TItem;
    if (!item) return false;
    const int slot = BucketOf(key);
    item->key = key;
    item->value = value;
    item->prev = nullptr;
    item->next = m_aT[slot];
    if (item->next) item->next->prev = item;
    m_aT[slot] = item;
    ++m_nCount;
    return true;
}

void* CUIStringMap::Set(const wchar_t* key, void* value)
{
    if (m_nBuckets == 0) return value;
    if (TItem* item = Lookup(key, true)) {
        void* previous = item->value;
        item->value = value;
        return previous;
    }
    Insert(key, value);
    return nullptr;
}

bool CUIStringMap::Remove(const wchar_t* key)
{
    TItem* item = Lookup(key, false);
    if (!item) return false;
    // Without a prev the item heads its chain, so the bucket itself must point past it.
    if (item->prev)
        item->prev->next = item->next;
    else
        m_aT[BucketOf(key)] = item->next;
    if (item->next) item->next->prev = item->prev;
    delete item;
    --m_nCount;
    return true;
}

void CUIStringMap::FreeItems()
{
    for (int slot = m_nBuckets - 1; slot >= 0; --slot) {
        TItem* item = m_aT[slot];
        while (item) {
            TItem* next = item->next;
            delete item;
            item = next;
        }
        m_aT[slot] = nullptr;
    }
    m_nCount = 0;
}

void CUIStringMap::RemoveAll(int buckets)
{
    FreeItems();
    UIFree(m_aT);
    m_aT = nullptr;
    m_nBuckets = 0;
    if (buckets < 1) return;
    m_aT = static_cast<TItem**>(UIAllocZeroed(static_cast<size_t>(buckets), sizeof(TItem*)));
    // Set only once the array exists: a failed allocation leaves a map without buckets, which
    // Insert refuses.
    if (m_aT) m_nBuckets = buckets;
}

const wchar_t* CUIStringMap::GetAt(int index) const
{
    if (index < 0 || m_nCount == 0) return nullptr;
    // Counts the items passed: with two items in the last bucket, index 2 is the head of the next
    // lower bucket that has any.
    int seen = 0;
    for (int slot = m_nBuckets - 1; slot >= 0; --slot)
        for (TItem* item = m_aT[slot]; item; item = item->next)
            if (seen++ == index) return item->key.GetData();
    return nullptr;
}

} // namespace SkinUI

/*
 * Exercises a pointer array, an array of fixed-size records, a string-keyed hash map and a
 * rectangle through their public calls. Capacities, bucket numbers and iteration order are checked
 * as well as contents, so a changed growth rule or hash fails here even when lookups still work.
 * The expected order of the map comes from a second copy of its hash, kept in this code, which has
 * to change together with the map's own.
 */
#include "Utils/UIPtrArray.h"
#include "Utils/UIRect.h"
#include "Utils/UIStringMap.h"
#include "Utils/UIValArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// Makes a distinct fake pointer that is compared but not followed. P(0) would be null, the answer
// for a miss, so stored values start at 1.
void* P(UINT_PTR n) { return reinterpret_cast<void*>(n); }

TEST(UIPtrArray, GrowsByDoublingFromTen)
{
    CUIPtrArray a;
    // Growth comes with the add that would fill the last slot, not with the one after it: 9
    // elements stay in 10 slots, the tenth makes 20, and the twentieth makes 40.
    const struct {
        int adds;
        int capacity;
    } steps[] = {{0, 0}, {1, 10}, {9, 10}, {10, 20}, {19, 20}, {20, 40}, {39, 40}, {40, 80}};
    // Carries over from step to step, so the step for 9 elements adds only 8 to the one already
    // there.
    int added = 0;
    for (const auto& step : steps) {
        while (added < step.adds) ASSERT_TRUE(a.Add(P(++added)));
        EXPECT_EQ(step.adds, a.GetSize());
        EXPECT_EQ(step.capacity, a.GetCapacity()) << step.adds << " elements";
    }
    for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(P(i + 1), a[i]);
}

TEST(UIPtrArray, InsertRemoveFind)
{
    CUIPtrArray a;
    a.Add(P(1));
    a.Add(P(3));
    EXPECT_TRUE(a.InsertAt(1, P(2)));
    EXPECT_TRUE(a.InsertAt(a.GetSize(), P(4)));  // appends
    EXPECT_FALSE(a.InsertAt(a.GetSize() + 1, P(9)));
    EXPECT_FALSE(a.InsertAt(-1, P(9)));
    ASSERT_EQ(4, a.GetSize());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(P(i + 1), a.GetAt(i));

    EXPECT_EQ(2, a.Find(P(3)));
    EXPECT_EQ(-1, a.Find(P(9)));
    EXPECT_FALSE(a.Remove(4));
    EXPECT_FALSE(a.Remove(-1));
    // Takes out P(2), so P(3) moves down to index 1 and index 3 falls outside the count, though
    // still inside the capacity.
    EXPECT_TRUE(a.Remove(1));
    EXPECT_EQ(3, a.GetSize());
    EXPECT_EQ(P(3), a.GetAt(1));
    EXPECT_EQ(nullptr, a.GetAt(3));
    EXPECT_EQ(nullptr, a.GetAt(-1));
    // The slots past the count are zero again.
    for (int i = a.GetSize(); i < a.GetCapacity(); ++i) EXPECT_EQ(nullptr, a.GetData()[i]);

    CUIPtrArray copy(a);
    ASSERT_EQ(3, copy.GetSize());
    EXPECT_EQ(P(4), copy.GetAt(2));
    // Gives up the storage too, not just the count.
    a.Empty();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(0, a.GetCapacity());
}

TEST(UIPtrArray, SetAtGrow)
{
    // The count becomes index + 1. Index 511 is accepted and 512 refused, and a refused call
    // allocates nothing. Capacity is not always a doubling of 10: index 20 ends at 40, but index
    // 511 ends at 520, where doubling would give 640.
    const struct {
        int index;
        bool ok;
        int count;
        int capacity;
    } cases[] = {{5, true, 6, 10}, {512, false, 0, 0}, {-1, false, 0, 0}, {511, true, 512, 520}, {20, true, 21, 40}};
    for (const auto& c : cases) {
        CUIPtrArray a;
        EXPECT_EQ(c.ok, a.SetAtGrow(c.index, P(7))) << c.index;
        EXPECT_EQ(c.count, a.GetSize()) << c.index;
        EXPECT_EQ(c.capacity, a.GetCapacity()) << c.index;
        if (!c.ok) continue;
        EXPECT_EQ(P(7), a.GetAt(c.index));
        // Slots skipped over on the way to the index must read as null, not as leftover memory.
        for (int i = 0; i < c.index; ++i) EXPECT_EQ(nullptr, a.GetAt(i));
    }
    CUIPtrArray a;
    a.Add(P(1));
    EXPECT_TRUE(a.SetAtGrow(0, P(2)));
    EXPECT_EQ(1, a.GetSize());
    EXPECT_EQ(P(2), a.GetAt(0));
}

TEST(UIValArray, CopiesRecordsAndGrowsFromEleven)
{
    struct Record {
        int id;
        double value;
    };
    CUIValArray a(sizeof(Record));
    // Same rule as the pointer array, but starting from 11: the eleventh add makes 22, the
    // twenty-second 44.
    const struct {
        int adds;
        int capacity;
    } steps[] = {{1, 11}, {10, 11}, {11, 22}, {22, 44}};
    int added = 0;
    for (const auto& step : steps) {
        while (added < step.adds) {
            // This record is gone after each pass, so the reads further down hold only if Add
            // copied its bytes.
            Record r = {added, added * 0.5};
            ++added;
            ASSERT_TRUE(a.Add(&r));
        }
        EXPECT_EQ(step.capacity, a.GetCapacity()) << step.adds;
    }
    for (int i = 0; i < a.GetSize(); ++i) {
        const Record* r = static_cast<const Record*>(a.GetAt(i));
        EXPECT_EQ(i, r->id);
        EXPECT_EQ(i * 0.5, r->value);
    }
    EXPECT_EQ(nullptr, a.GetAt(a.GetSize()));
    EXPECT_FALSE(a.Add(nullptr));
    EXPECT_TRUE(a.Remove(0));
    EXPECT_EQ(1, static_cast<const Record*>(a.GetAt(0))->id);
}

// The map's hash, written out independently: from the last character to the
// first, h = h * 33 + c.
int Bucket(const std::wstring& key, int buckets)
{
    // Unsigned, so long keys wrap around instead of overflowing; an empty key stays 0. For "ab"
    // this gives 98 * 33 + 97 = 3331, bucket 11 of 83, and for "ba" 3299, bucket 62.
    unsigned int h = 0;
    for (auto it = key.rbegin(); it != key.rend(); ++it) h = h * 33u + static_cast<unsigned short>(*it);
    return static_cast<int>(h % static_cast<unsigned int>(buckets));
}

// Lists the keys in the map's own index order and checks that the index just past the last gives
// null.
std::vector<std::wstring> Keys(const CUIStringMap& map)
{
    std::vector<std::wstring> keys;
    for (int i = 0; i < map.GetSize(); ++i) keys.push_back(map.GetAt(i));
    EXPECT_EQ(nullptr, map.GetAt(map.GetSize()));
    return keys;
}

TEST(UIStringMap, InsertFindSetRemove)
{
    CUIStringMap map;
    EXPECT_EQ(83, map.GetBucketCount());
    EXPECT_TRUE(map.Insert(L"okbtn", P(1)));
    EXPECT_TRUE(map.Insert(L"会议室", P(2)));
    EXPECT_TRUE(map.Insert(L"", P(3)));
    EXPECT_FALSE(map.Insert(L"okbtn", P(9)));  // the old value stays
    EXPECT_EQ(P(1), map.Find(L"okbtn"));
    EXPECT_EQ(P(2), map.Find(L"会议室"));
    EXPECT_EQ(P(3), map.Find(L""));
    EXPECT_EQ(nullptr, map.Find(L"OKBTN"));

    // Set returns the value it replaced, or null when the key is new.
    EXPECT_EQ(P(1), map.Set(L"okbtn", P(4)));
    EXPECT_EQ(P(4), map.Find(L"okbtn"));
    EXPECT_EQ(nullptr, map.Set(L"new", P(5)));
    EXPECT_EQ(4, map.GetSize());

    EXPECT_TRUE(map.Remove(L"okbtn"));
    EXPECT_FALSE(map.Remove(L"okbtn"));
    EXPECT_EQ(nullptr, map.Find(L"okbtn"));
    const auto keys = Keys(map);
    EXPECT_EQ(keys.end(), std::find(keys.begin(), keys.end(), L"okbtn"));
    EXPECT_EQ(3u, keys.size());
}

TEST(UIStringMap, IteratesBucketsFromTheLastAndNeverRehashes)
{
    CUIStringMap map;
    // Sorted from the highest bucket down, because the map's index order starts at its last
    // bucket.
    std::map<int, std::vector<std::wstring>, std::greater<int>> chains;  // bucket -> keys, head first
    for (int i = 0; i < 1000; ++i) {
        const std::wstring key = L"ctrl" + std::to_wstring(i);
        ASSERT_TRUE(map.Insert(key.c_str(), P(i + 1)));
        auto& chain = chains[Bucket(key, 83)];
        chain.insert(chain.begin(), key);  // a new item becomes the head
    }
    EXPECT_EQ(83, map.GetBucketCount());
    std::vector<std::wstring> expected;
    for (const auto& chain : chains) expected.insert(expected.end(), chain.second.begin(), chain.second.end());
    EXPECT_EQ(expected, Keys(map));
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(P(i + 1), map.Find((L"ctrl" + std::to_wstring(i)).c_str(), false));

    EXPECT_NE(Bucket(L"ab", 83), Bucket(L"ba", 83));
    EXPECT_EQ(Bucket(L"ab", 83), map.BucketOf(L"ab"));
    EXPECT_EQ(0, map.BucketOf(L""));
}

TEST(UIStringMap, FindCanMoveAHitToTheFrontOfItsChain)
{
    // Two keys of one bucket.
    std::wstring first = L"k0", second;
    // Tries k1, k2 and so on until one shares a bucket with k0; only then does the order within a
    // chain show in the key list.
    for (int i = 1; second.empty(); ++i) {
        const std::wstring candidate = L"k" + std::to_wstring(i);
        if (Bucket(candidate, 83) == Bucket(first, 83)) second = candidate;
    }
    CUIStringMap map;
    map.Insert(first.c_str(), P(1));
    map.Insert(second.c_str(), P(2));
    EXPECT_EQ((std::vector<std::wstring>{second, first}), Keys(map));
    map.Find(first.c_str(), false);
    EXPECT_EQ((std::vector<std::wstring>{second, first}), Keys(map));
    map.Find(first.c_str(), true);
    EXPECT_EQ((std::vector<std::wstring>{first, second}), Keys(map));
    EXPECT_TRUE(map.Remove(second.c_str()));
    EXPECT_EQ((std::vector<std::wstring>{first}), Keys(map));
}

TEST(UIStringMap, WithoutBuckets)
{
    CUIStringMap map;
    map.Insert(L"a", P(1));
    map.RemoveAll(0);
    EXPECT_EQ(0, map.GetBucketCount());
    EXPECT_EQ(0, map.GetSize());
    EXPECT_FALSE(map.Insert(L"a", P(1)));
    // With nowhere to store the value, Set hands it back, whereas a new key in a working map gives
    // null.
    EXPECT_EQ(P(5), map.Set(L"a", P(5)));
    EXPECT_EQ(nullptr, map.Find(L"a"));
    EXPECT_FALSE(map.Remove(L"a"));
    EXPECT_EQ(nullptr, map.GetAt(0));

    map.RemoveAll(83);
    EXPECT_TRUE(map.Insert(L"a", P(1)));
    EXPECT_EQ(P(1), map.Find(L"a"));
}

TEST(UIRect, JoinMakesTheUnion)
{
    // Join takes the smaller left and top and the larger right and bottom. In the third case that
    // is min(-5, 0), min(3, -2), max(4, 1), max(8, 9), or -5, -2, 4, 9.
    const struct {
        CUIRect a, b, joined;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {0, 0, 20, 20}},
        {{5, 5, 20, 20}, {0, 0, 10, 10}, {0, 0, 20, 20}},
        {{-5, 3, 4, 8}, {0, -2, 1, 9}, {-5, -2, 4, 9}},
        // An empty rectangle is not special: its corners count.
        {{10, 10, 20, 20}, {0, 0, 0, 0}, {0, 0, 20, 20}},
    };
    for (const auto& c : cases) {
        CUIRect r = c.a;
        r.Join(c.b);
        EXPECT_TRUE(r == c.joined) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    const CUIRect r(1, 2, 11, 32);
    EXPECT_EQ(10, r.GetWidth());
    EXPECT_EQ(30, r.GetHeight());
    // Zero width is enough to be empty, even with a height of 4.
    EXPECT_TRUE(CUIRect(5, 5, 5, 9).IsEmpty());
}

} // namespace

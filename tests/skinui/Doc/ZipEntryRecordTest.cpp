// How an entry record is filled from what the archive stores: attributes,
// DOS times and the "UT" block of the local extra field.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Doc/ZipEntryRecord.h"
#include "SkinDocTestSupport.h"

using namespace SkinUI;

namespace {

// Packs a date the DOS way: years since 1980 from bit 9 up, the month in bits 5 to 8, the day in
// bits 0 to 4. 2019-05-17 becomes 39 * 512 + 5 * 32 + 17 = 20145. Nothing is range-checked, which
// is what lets the cases below build month 0 or month 13.
uint16_t DosDate(int year, int month, int day) { return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day); }
uint16_t DosTime(int hour, int minute, int second)
{
    // DOS keeps seconds halved, so an odd second would lose one. The valid cases use even seconds
    // and therefore convert back exactly.
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

TEST(ZipEntryRecord, AttributesFollowDosBitsAndTheUnixOwnerWriteBit)
{
    // The upper 16 bits of `external` are the Unix mode, whose owner-write bit lands at
    // 0x00800000; the low bits are DOS attributes. Without owner write, 0x01 is added; with it, a
    // read-only bit set on the DOS side still stays, so 0x00800027 gives 0xA7. Each row expects
    // 0x80 to be set as well.
    const struct {
        uint32_t external;
        uint32_t attr;
    } cases[] = {
        {0x00000000, 0x81},        // no Unix mode: read-only
        {0x81A40000, 0x80},        // -rw-r--r--
        {0x81240000, 0x81},        // -r--r--r--
        {0x41ED0010, 0x90},        // drwxr-xr-x with the DOS folder bit
        {0x40000000, 0x91},        // a Unix folder without owner write
        {0x00800010, 0x90},        // DOS folder, owner write
        {0x00800027, 0xA7},        // read-only, hidden, system, archive
        {0x00800020, 0xA0},        // archive
    };
    for (const auto& c : cases) EXPECT_EQ(c.attr, ZipFileAttributes(c.external)) << std::hex << c.external;
}

TEST(ZipEntryRecord, DosTimesConvertWhenTheirFieldsAreValid)
{
    // The expected seconds read the DOS fields as UTC, with no time zone applied. The year 2107
    // row needs more than 32 bits, hence int64_t.
    const struct {
        uint16_t date, time;
        bool ok;
        int64_t unixSeconds;
    } cases[] = {
        {DosDate(2019, 5, 17), DosTime(13, 45, 30), true, 1558100730},
        {DosDate(1980, 1, 1), DosTime(0, 0, 0), true, 315532800},
        {DosDate(2000, 2, 29), DosTime(23, 59, 58), true, 951868798},
        {DosDate(2107, 12, 31), DosTime(23, 59, 58), true, 4354819198},
        {DosDate(2001, 2, 29), 0, false, 0},   // not a leap year
        {DosDate(2019, 0, 1), 0, false, 0},    // month 0
        {DosDate(2019, 13, 1), 0, false, 0},   // month 13
        {DosDate(2019, 1, 0), 0, false, 0},    // day 0
        {DosDate(2019, 1, 1), DosTime(24, 0, 0), false, 0},
        {DosDate(2019, 1, 1), DosTime(0, 60, 0), false, 0},
        {DosDate(2019, 1, 1), 0x001E, false, 0},  // 60 seconds
    };
    for (const auto& c : cases) {
        // A recognisable start value: when the conversion refuses its input, `t` must still hold
        // low part 1 and high part 2.
        ZipFileTime t = {1, 2};
        EXPECT_EQ(c.ok, ZipDosTimeToFileTime(c.date, c.time, &t)) << c.date << " " << c.time;
        EXPECT_EQ(c.ok ? UnixTicks(c.unixSeconds) : ((2ull << 32) | 1), Ticks(t)) << c.date << " " << c.time;
    }
}

// Little-endian builders of extra-field blocks.
void Put16(std::vector<uint8_t>& v, unsigned x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
// `declared` writes a length that differs from the data: Block(UT, Times(1, {m}), 9) carries 5
// bytes but claims 9. The default of -1 writes the true size.
std::vector<uint8_t> Block(unsigned tag, const std::vector<uint8_t>& data, int declared = -1)
{
    std::vector<uint8_t> v;
    Put16(v, tag);
    Put16(v, declared < 0 ? static_cast<unsigned>(data.size()) : static_cast<unsigned>(declared));
    v.insert(v.end(), data.begin(), data.end());
    return v;
}
// One flags byte, then four bytes per time. Flags and count are not compared, so a case can
// promise three times and supply two.
std::vector<uint8_t> Times(uint8_t flags, std::vector<uint32_t> times)
{
    std::vector<uint8_t> v{flags};
    for (uint32_t t : times) Put32(v, t);
    return v;
}
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ZipEntryRecord, ExtraFieldTimesReplaceDosTimesOnlyWhenWellFormed)
{
    const uint32_t m = 1600000000, a = 1500000000, c = 1400000000;
    const int64_t d = 1558100730;  // the DOS time every case starts from
    const unsigned UT = 0x5455;
    // Flag bits 1, 2 and 4 mean modification, access and creation, and just the flagged times are
    // stored, in that order: flags 6 with {a, c} leaves mtime at d. A block too short for its
    // flags changes nothing, not even the times it does hold. 0xFFFFFFF0 is negative as a signed
    // 32-bit value and is dropped alone; the access time after it still counts.
    const struct {
        const char* label;
        std::vector<uint8_t> field;
        int64_t mtime, atime, ctime;
    } cases[] = {
        {"modification only", Block(UT, Times(1, {m})), m, d, d},
        {"all three, in flag order", Block(UT, Times(7, {m, a, c})), m, a, c},
        {"access and creation", Block(UT, Times(6, {a, c})), d, a, c},
        {"after another block", Block(0x000A, std::vector<uint8_t>(32, 0)) + Block(UT, Times(1, {m})), m, d, d},
        // A length above 255 needs both bytes of the length field.
        {"after a block longer than 255", Block(0x000A, std::vector<uint8_t>(300, 0x55)) + Block(UT, Times(1, {m})),
         m, d, d},
        {"block running past the field", Block(UT, Times(1, {m}), 9), d, d, d},
        {"flags promise more times than follow", Block(UT, Times(7, {m, a})), d, d, d},
        {"no flags byte", Block(UT, {}), d, d, d},
        {"truncated block header", std::vector<uint8_t>{0x55, 0x54, 0x05}, d, d, d},
        {"time before 1970", Block(UT, Times(3, {0xFFFFFFF0u, a})), d, a, d},
        {"another tag", Block(0x5456, Times(1, {m})), d, d, d},
        {"empty field", {}, d, d, d},
    };
    for (const auto& k : cases) {
        ZipEntry e;
        std::memset(&e, 0, sizeof e);
        ZipFileTime dos;
        ASSERT_TRUE(ZipDosTimeToFileTime(DosDate(2019, 5, 17), DosTime(13, 45, 30), &dos));
        // Starting from one common time makes an untouched field show up as d.
        e.mtime = e.atime = e.ctime = dos;
        ZipApplyExtraTimes(k.field.data(), k.field.size(), &e);
        EXPECT_EQ(UnixTicks(k.mtime), Ticks(e.mtime)) << k.label;
        EXPECT_EQ(UnixTicks(k.atime), Ticks(e.atime)) << k.label;
        EXPECT_EQ(UnixTicks(k.ctime), Ticks(e.ctime)) << k.label;
    }
}

} // namespace

/*
 * Turns the packed fields a zip archive stores for an entry into Windows attribute bits and file
 * times. Both time converters reduce their input to seconds since 1970, shift it by kEpochDelta
 * and scale it to 100 ns ticks. ZipApplyExtraTimes overwrites only the times it finds, so times
 * from the DOS fields have to be set before it runs, not after.
 */
#include "Doc/ZipEntryRecord.h"

namespace SkinUI {

namespace {

const uint32_t kNormal = 0x80, kDirectory = 0x10, kArchive = 0x20, kHidden = 0x02, kReadOnly = 0x01,
               kSystem = 0x04;
const uint16_t kTimeTag = 0x5455;  // "UT"
// Seconds from 1601-01-01 to 1970-01-01.
const uint64_t kEpochDelta = 11644473600ull;

ZipFileTime FromTicks(uint64_t ticks)
{
    ZipFileTime t;
    t.dwLowDateTime = static_cast<uint32_t>(ticks);
    t.dwHighDateTime = static_cast<uint32_t>(ticks >> 32);
    return t;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years counted from March put the leap day last, so the day of year needs no leap test.
    // 1970-01-01 becomes year 1969, era 4, doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

unsigned DaysInMonth(unsigned year, unsigned month)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

uint32_t ZipFileAttributes(uint32_t external)
{
    // In the Unix half, 0x40000000 is the directory bit and 0x00800000 the owner's write bit, so
    // 0x81A40000 (a 0644 file) yields plain kNormal.
    uint32_t attr = (external & 0x40000000u) || (external & 0x10u) ? kNormal | kDirectory : kNormal;
    if (external & 0x20u) attr |= kArchive;
    if (external & 0x02u) attr |= kHidden;
    if ((external & 0x01u) || !(external & 0x00800000u)) attr |= kReadOnly;
    if (external & 0x04u) attr |= kSystem;
    return attr;
}

bool ZipDosTimeToFileTime(uint16_t date, uint16_t time, ZipFileTime* fileTime)
{
    const unsigned year = 1980 + (date >> 9), month = (date >> 5) & 0x0F, day = date & 0x1F;
    const unsigned hour = time >> 11, minute = (time >> 5) & 0x3F, second = (time & 0x1F) * 2;
    // The month is checked before DaysInMonth uses it as an index. Stored seconds of 30 and 31
    // mean 60 and 62 and are refused.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return false;
    const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    *fileTime = FromTicks(static_cast<uint64_t>(seconds + static_cast<int64_t>(kEpochDelta)) * 10000000ull);
    return true;
}

bool ZipUnixTimeToFileTime(int32_t unixTime, ZipFileTime* fileTime)
{
    if (unixTime < 0) return false;
    *fileTime = FromTicks((static_cast<uint64_t>(unixTime) + kEpochDelta) * 10000000ull);
    return true;
}

void ZipApplyExtraTimes(const uint8_t* field, size_t length, ZipEntry* entry)
{
    size_t at = 0;
    while (field && length - at >= 4) {
        const uint16_t tag = Read16(field + at);
        const size_t size = Read16(field + at + 2);
        // Keeps `at` within `length`, so the unsigned subtraction in the loop test cannot wrap.
        if (size > length - at - 4) return;
        const uint8_t* data = field + at + 4;
        if (tag == kTimeTag && size >= 1) {
            const uint8_t flags = data[0];
            // Present times follow in this order: modification, access, creation.
            ZipFileTime* targets[] = {&entry->mtime, &entry->atime, &entry->ctime};
            size_t need = 1;
            for (int bit = 0; bit < 3; ++bit)
                if (flags & (1 << bit)) need += 4;
            // Tested before any write: flags 7 need 13 bytes, so a 5-byte block with them changes
            // nothing.
            if (need <= size) {
                size_t off = 1;
                for (int bit = 0; bit < 3; ++bit) {
                    if (!(flags & (1 << bit))) continue;
                    // A negative value leaves its target alone, but its four bytes are still
                    // stepped over.
                    ZipUnixTimeToFileTime(static_cast<int32_t>(Read32(data + off)), targets[bit]);
                    off += 4;
                }
            }
        }
        at += 4 + size;
    }
}

} // namespace SkinUI

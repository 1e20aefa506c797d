#pragma once
// Filling an entry record from what the archive stores: attributes from
// the external attributes, times from the DOS date and time or from the
// "UT" block of the local extra field.
#include <cstddef>
#include <cstdint>

#include "Doc/UnZip.h"

namespace SkinUI {

// Windows file attributes of an entry with external attributes `external`
// (DOS bits low, Unix mode high).
uint32_t ZipFileAttributes(uint32_t external);
// False (and *time untouched) when a field is out of range.
bool ZipDosTimeToFileTime(uint16_t date, uint16_t time, ZipFileTime* fileTime);
// False for times the C runtime cannot break down (before 1970).
bool ZipUnixTimeToFileTime(int32_t unixTime, ZipFileTime* fileTime);
// Replaces the record's times by those of a well-formed "UT" block of the
// extra field; malformed blocks and what follows them are ignored.
void ZipApplyExtraTimes(const uint8_t* field, size_t length, ZipEntry* entry);

} // namespace SkinUI

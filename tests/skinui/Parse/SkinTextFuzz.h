#pragma once
// Input decoding shared by the fuzz targets of the skin text readers: each
// byte is one code unit, except that 0xFF takes the next two bytes as one
// 16-bit unit (big-endian), so non-ASCII units occur too.
#include <cstddef>
#include <cstdint>
#include <vector>

// Units up to the next 0 byte (or the end); `data` moves past that 0 byte.
inline std::vector<wchar_t> DecodeUnits(const uint8_t*& data, const uint8_t* end)
{
    std::vector<wchar_t> units;
    while (data < end) {
        unsigned int unit = *data++;
        if (unit == 0xFF && end - data >= 2) {
            unit = (static_cast<unsigned int>(data[0]) << 8) | data[1];
            data += 2;
        }
        if (unit == 0) break;
        units.push_back(static_cast<wchar_t>(unit));
    }
    return units;
}

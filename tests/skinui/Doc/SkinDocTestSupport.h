#pragma once
// Fixtures of the skin-document tests: the documents and zips that
// make_test_zips.py writes into the build folder before the tests run.
#include <cstdint>
#include <string>

#include "Doc/UnZip.h"
#include "TestSupport.h"

#ifndef SKINDOC_FIXTURES
#error SKINDOC_FIXTURES must name the folder make_test_zips.py writes
#endif

inline std::wstring FixturePath(const std::string& name) { return Wide(std::string(SKINDOC_FIXTURES "/") + name); }
inline std::string FixtureBytes(const std::string& name) { return ReadFileBytes(SKINDOC_FIXTURES "/" + name); }

// A zip entry's time as one count of 100-ns ticks since 1601, and the same
// count for a Unix time in seconds.
inline uint64_t Ticks(const SkinUI::ZipFileTime& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }
inline uint64_t UnixTicks(int64_t seconds) { return (static_cast<uint64_t>(seconds) + 11644473600ull) * 10000000ull; }

// Extracts entry `index` (of `size` bytes) in pieces of `chunk` bytes, as a
// caller does: each ZR_MORE brings the next min(chunk, bytes left) bytes.
// *last is the result that ended the loop.
inline std::string ExtractAll(SkinUI::ZipHandle* zip, int index, size_t size, unsigned chunk, SkinUI::ZRESULT* last)
{
    std::string out;
    std::string piece(chunk, '\0');
    // A sound reader needs size / chunk + 2 calls at most.
    for (size_t calls = 0; calls < size / chunk + 3; ++calls) {
        *last = SkinUI::ZipUnzipItem(zip, index, &piece[0], chunk);
        if (*last != SkinUI::ZR_MORE) break;
        const size_t left = size > out.size() ? size - out.size() : 0;
        out.append(piece, 0, left < chunk ? left : chunk);
    }
    return out;
}

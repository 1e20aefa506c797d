#pragma once
// Fixtures of the skin-document tests: the documents and zips that
// make_test_zips.py writes into the build folder before the tests run.
#include <string>

#include "Doc/UnZip.h"
#include "TestSupport.h"

#ifndef SKINDOC_FIXTURES
#error SKINDOC_FIXTURES must name the folder make_test_zips.py writes
#endif

inline std::wstring FixturePath(const std::string& name) { return Wide(std::string(SKINDOC_FIXTURES "/") + name); }
inline std::string FixtureBytes(const std::string& name) { return ReadFileBytes(SKINDOC_FIXTURES "/" + name); }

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

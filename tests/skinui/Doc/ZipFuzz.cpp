// libFuzzer target: the zip reader over an arbitrary memory zip: every
// entry described, found by its own name and extracted whole and in pieces.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Doc/UnZip.h"
#include "Doc/ZipArchive.h"

using namespace SkinUI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20) return 0;
    // A copy of exactly the input's size, so reading past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    ZipHandle* zip = ZipOpen(bytes.data(), static_cast<unsigned>(bytes.size()), ZIP_MEMORY);
    if (!zip) return 0;
    ZipEntry count;
    if (zip->archive->Get(-1, &count) == ZR_OK) {
        const int entries = count.index < 64 ? count.index : 64;
        std::vector<uint8_t> buffer;
        for (int i = 0; i < entries; ++i) {
            ZipEntry e;
            if (zip->archive->Get(i, &e) != ZR_OK) continue;
            int index = -1;
            ZipEntry found;
            ZipFindItem(zip, e.name, true, &index, &found);
            // Whole, when small enough; else in pieces of a size the input picks.
            const unsigned chunk = e.unc_size <= (1u << 16) ? e.unc_size + 1 : 1u + (size % 4096);
            buffer.assign(chunk, 0);
            for (int calls = 0; calls < 4096; ++calls)
                if (ZipUnzipItem(zip, i, buffer.data(), chunk) != ZR_MORE) break;
        }
    }
    ZipClose(zip);
    return 0;
}

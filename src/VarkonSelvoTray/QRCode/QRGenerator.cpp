#include "QRGenerator.h"

#include "Log.h"

#include <qrencode.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#define QR_LOG(level, ...) LogW((level), L"Pondra", __FILE__, __LINE__, 0, __VA_ARGS__)

namespace {
constexpr int kModulePixels = 4;
constexpr int kBytesPerPixel = 3;
constexpr int kFileHeaderBytes = 14;
constexpr int kHeaderBytes = 54; // file header and information header

void Put16(unsigned char* at, uint32_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void Put32(unsigned char* at, uint32_t value)
{
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

struct SymbolFree {
    void operator()(QRcode* symbol) const { QRcode_free(symbol); }
};

// The 54 header bytes of the bitmap of a symbol `modules` wide.
void FillHeader(int modules, unsigned char (&header)[kHeaderBytes])
{
    const uint32_t side = uint32_t(modules) * kModulePixels;
    const uint32_t pixelBytes = side * side * kBytesPerPixel;
    memset(header, 0, sizeof header);
    // File header.
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, pixelBytes + kHeaderBytes);
    Put32(header + 10, kHeaderBytes);
    // Information header; the negative height stores the top row first.
    Put32(header + 14, kHeaderBytes - kFileHeaderBytes);
    Put32(header + 18, side);
    Put32(header + 22, uint32_t(-int32_t(side)));
    Put16(header + 26, 1);
    Put16(header + 28, 24);
}
} // namespace

bool QRGenerator::MakeBitmap(std::string& bitmap) const
{
    std::unique_ptr<QRcode, SymbolFree> symbol(QRcode_encodeString(m_strText.c_str(), 0, QR_ECLEVEL_H, QR_MODE_8, 1));
    if (!symbol) {
        QR_LOG(LOG_ERROR, L"QRGenerator::Generate() call QRcode_encodeString() return null.");
        return false;
    }
    const size_t width = size_t(symbol->width);
    // A row of 12 x W bytes is a multiple of 4: the rows need no padding.
    const size_t rowBytes = width * kModulePixels * kBytesPerPixel;
    const size_t pixelBytes = rowBytes * width * kModulePixels;
    try {
        bitmap.assign(kHeaderBytes + pixelBytes, char(255));
    } catch (const std::bad_alloc&) {
        QR_LOG(LOG_ERROR, L"QRGenerator::Generate() call malloc failed!");
        return false;
    }
    unsigned char header[kHeaderBytes];
    FillHeader(int(width), header);
    memcpy(&bitmap[0], header, kHeaderBytes);
    unsigned char* pixels = reinterpret_cast<unsigned char*>(&bitmap[kHeaderBytes]);
    const unsigned char* module = symbol->data;
    for (size_t y = 0; y < width; ++y) {
        for (size_t x = 0; x < width; ++x, ++module) {
            if (!(*module & 1)) continue; // light
            for (size_t row = y * kModulePixels; row < (y + 1) * kModulePixels; ++row)
                memset(pixels + row * rowBytes + x * kModulePixels * kBytesPerPixel, 0,
                       kModulePixels * kBytesPerPixel);
        }
    }
    return true;
}

bool QRGenerator::Generate(const std::string& fileName)
{
    std::string bitmap;
    if (!MakeBitmap(bitmap)) return false;
    const std::string path = m_strPath + fileName;
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        QR_LOG(LOG_ERROR, L"QRGenerator::Generate() open file failed!");
        return false;
    }
    // The file header and the information header apart, then the pixels.
    bool written = fwrite(bitmap.data(), 1, kFileHeaderBytes, file) == size_t(kFileHeaderBytes);
    written = written && fwrite(bitmap.data() + kFileHeaderBytes, 1, kHeaderBytes - kFileHeaderBytes, file) ==
                             size_t(kHeaderBytes - kFileHeaderBytes);
    const size_t pixelBytes = bitmap.size() - kHeaderBytes;
    written = written && fwrite(bitmap.data() + kHeaderBytes, 1, pixelBytes, file) == pixelBytes;
    // Closing flushes the last buffered bytes: it can fail too.
    written = fclose(file) == 0 && written;
    if (!written) {
        // A cut-off image would show as a broken code: leave none behind.
        remove(path.c_str());
        QR_LOG(LOG_ERROR, L"QRGenerator::Generate() write file [%S] failed!", path.c_str());
        return false;
    }
    QR_LOG(LOG_INFO, L"QRGenerator::Generate() succeed.");
    return true;
}
